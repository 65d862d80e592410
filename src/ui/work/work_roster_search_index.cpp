#include "ui/work/work_roster_search_index.h"

#include <string.h>

#include <algorithm>
#include <string_view>

#include "ui/worksummary/search_folding.h"

namespace orlune {

namespace {

std::string ownSearchText(const StreamSummary& stream) {
  std::string text = stream.name;
  text += '\n';
  if (stream.summaryOverride) text += *stream.summaryOverride;
  return foldedForSearch(text);
}

}  // namespace

WorkRosterSearchIndex::WorkRosterSearchIndex(const std::vector<StreamSummary>& streams,
                                             const WorkRosterActivityOf& activity) {
  entries_.reserve(streams.size());
  for (const StreamSummary& stream : streams) {
    Entry entry;
    entry.ownText = ownSearchText(stream);
    if (activity) {
      const std::vector<WorkRosterActivity>& items = activity(stream);
      std::size_t bytes = 0;
      for (const WorkRosterActivity& item : items) bytes += item.searchText.size() + 1;
      entry.itemTexts.reserve(bytes);
      entry.itemEnds.reserve(items.size());
      for (const WorkRosterActivity& item : items) {
        entry.itemTexts += item.searchText;
        entry.itemEnds.push_back(entry.itemTexts.size());
        entry.itemTexts += '\0';
      }
    }
    entries_.insert_or_assign(stream.id, std::move(entry));
  }
}

bool WorkRosterSearchIndex::ownTextMatches(const StreamSummary& stream,
                                           const std::vector<std::string>& tokens) const {
  const auto found = entries_.find(stream.id);
  if (found == entries_.end()) return workRosterTextMatches(ownSearchText(stream), tokens);
  return workRosterTextMatches(found->second.ownText, tokens);
}

std::optional<WorkRosterActivityMatch> WorkRosterSearchIndex::activityMatch(
    const StreamSummary& stream, const std::vector<WorkRosterActivity>& items,
    const std::vector<std::string>& tokens) const {
  if (tokens.empty()) return std::nullopt;
  const auto found = entries_.find(stream.id);
  if (found == entries_.end() || found->second.itemEnds.size() != items.size()) {
    return WorkRosterActivityMatch::find(items, tokens);
  }
  const Entry& entry = found->second;
  // The longest token is the likeliest to be rare: scan for it, then test
  // the other tokens inside each item it is found in.
  const std::string& scanned =
      *std::max_element(tokens.begin(), tokens.end(),
                        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  const char* const begin = entry.itemTexts.data();
  const std::size_t size = entry.itemTexts.size();
  std::size_t from = 0;
  const WorkRosterActivity* top = nullptr;
  WorkRosterActivityMatch match;
  while (from < size) {
    const void* hit = memmem(begin + from, size - from, scanned.data(), scanned.size());
    if (hit == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    const auto end = std::upper_bound(entry.itemEnds.begin(), entry.itemEnds.end(), at);
    if (end == entry.itemEnds.end()) break;
    const auto index = static_cast<std::size_t>(end - entry.itemEnds.begin());
    const std::size_t start = index == 0 ? 0 : entry.itemEnds[index - 1] + 1;
    from = *end + 1;
    if (!workRosterTextMatches(std::string_view(begin + start, *end - start), tokens)) continue;
    const WorkRosterActivity& item = items[index];
    ++match.itemCount;
    match.durationMs += item.durationMs;
    if (top == nullptr || item.durationMs > top->durationMs ||
        (item.durationMs == top->durationMs && item.label < top->label)) {
      top = &item;
    }
  }
  if (top == nullptr) return std::nullopt;
  match.leadingLabel = top->label;
  return match;
}

}  // namespace orlune
