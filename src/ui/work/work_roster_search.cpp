#include "ui/work/work_roster_search.h"

#include <algorithm>

#include "base/whitespace_split.h"
#include "model/work/search_folding.h"
#include "model/work/stream_card_facts.h"
#include "settings/localized_text_order.h"
#include "ui/work/work_roster_search_index.h"

namespace orlune {

namespace {

constexpr LocalizedString kOneItemMatched{
    "In “%@”", "In “%@”", "WORK search: the one work item that matched. Placeholder: its title"};
constexpr LocalizedString kItemsMatched{
    "In “%@” and %lld more", "In “%@” and %lld more",
    "WORK search: work items that matched. Placeholders: the top item's title, how many others"};

// The query cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string_view cappedQuery(std::string_view query, std::size_t limit) {
  if (query.size() <= limit) return query;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(query[end]) & 0xC0) == 0x80) --end;
  return query.substr(0, end);
}

}  // namespace

bool workRosterTextMatches(std::string_view foldedText, const std::vector<std::string>& tokens) {
  return std::all_of(tokens.begin(), tokens.end(), [&](const std::string& token) {
    return foldedText.find(token) != std::string_view::npos;
  });
}

std::vector<std::string> WorkRosterSearchResults::tokens(std::string_view query) {
  std::vector<std::string> pieces = splitOnWhitespace(cappedQuery(query, kMaxQueryBytes));
  for (std::string& piece : pieces) piece = foldedForSearch(piece);
  // A piece that folds away entirely (a lone combining mark) asks for nothing.
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  return pieces;
}

std::optional<WorkRosterActivityMatch> WorkRosterActivityMatch::find(
    const std::vector<WorkRosterActivity>& items, const std::vector<std::string>& tokens) {
  if (tokens.empty()) return std::nullopt;
  WorkRosterActivityMatchTally tally;
  for (const WorkRosterActivity& item : items) {
    if (workRosterTextMatches(item.searchText, tokens)) tally.add(item);
  }
  return tally.result();
}

void WorkRosterActivityMatchTally::add(const WorkRosterActivity& item) {
  ++match_.itemCount;
  match_.durationMs += item.durationMs;
  if (top_ == nullptr || item.durationMs > top_->durationMs ||
      (item.durationMs == top_->durationMs && item.label < top_->label)) {
    top_ = &item;
  }
}

std::optional<WorkRosterActivityMatch> WorkRosterActivityMatchTally::result() const {
  if (top_ == nullptr) return std::nullopt;
  WorkRosterActivityMatch match = match_;
  match.leadingLabel = top_->label;
  return match;
}

std::string WorkRosterActivityMatch::text(std::int64_t itemCount, std::string_view leadingLabel,
                                          const Localizer& localizer) {
  if (itemCount <= 1) return localizer.format(kOneItemMatched, {std::string(leadingLabel)});
  return localizer.format(kItemsMatched, {std::string(leadingLabel), itemCount - 1});
}

WorkRosterSearchResults WorkRosterSearchResults::search(const std::vector<StreamSummary>& streams,
                                                        const std::vector<std::string>& tokens,
                                                        WorkRosterSort sort, const WorkRosterFactsOf& facts,
                                                        const WorkRosterActivityOf& activity) {
  return search(streams, tokens, sort, facts, activity, nullptr);
}

WorkRosterSearchResults WorkRosterSearchResults::search(const std::vector<StreamSummary>& streams,
                                                        const std::vector<std::string>& tokens,
                                                        WorkRosterSort sort, const WorkRosterFactsOf& facts,
                                                        const WorkRosterActivityOf& activity,
                                                        const WorkRosterSearchIndex* index) {
  WorkRosterSearchResults results;
  const WorkRosterSearchIndex none;
  const WorkRosterSearchIndex& folded = index != nullptr ? *index : none;
  static const std::vector<WorkRosterActivity> kNoItems;
  for (const StreamSummary& stream : streams) {
    if (folded.ownTextMatches(stream, tokens)) {
      results.direct.push_back(stream);
    } else if (auto match = folded.activityMatch(stream, activity ? activity(stream) : kNoItems, tokens)) {
      results.throughActivity.push_back({stream, std::move(*match)});
    }
  }
  // Making a collator costs more than a keystroke's search: one per thread,
  // for the locale the program runs in.
  thread_local const LocalizedCaseInsensitiveOrder names;
  std::stable_sort(results.direct.begin(), results.direct.end(),
                   [&](const StreamSummary& a, const StreamSummary& b) {
                     return workRosterPrecedes(a, b, sort, facts, names);
                   });
  std::stable_sort(results.throughActivity.begin(), results.throughActivity.end(),
                   [&](const WorkRosterActivityResult& a, const WorkRosterActivityResult& b) {
                     if (a.match.durationMs != b.match.durationMs)
                       return a.match.durationMs > b.match.durationMs;
                     if (const int byName = names.compare(a.stream.name, b.stream.name); byName != 0) {
                       return byName < 0;
                     }
                     return a.stream.id < b.stream.id;
                   });
  return results;
}

WorkRosterSearchResults WorkRosterSearchResults::search(const std::vector<StreamSummary>& streams,
                                                        std::string_view query, WorkRosterSort sort,
                                                        const WorkRosterFactsOf& facts,
                                                        const WorkRosterActivityOf& activity) {
  return search(streams, tokens(query), sort, facts, activity);
}

}  // namespace orlune
