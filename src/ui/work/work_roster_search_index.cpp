#include "ui/work/work_roster_search_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orlune {

namespace {

// How common a byte is in folded text, lower is rarer: letters by their
// frequency in English, digits and punctuation between, bytes of other
// scripts (UTF-8 lead and continuation bytes) rare.
int byteCommonness(unsigned char byte) {
  static constexpr std::string_view kLettersByFrequency = "zqxjkvbpygfwmucldrhsnioate";
  if (const auto at = kLettersByFrequency.find(static_cast<char>(byte)); at != std::string_view::npos) {
    return 10 + static_cast<int>(at) * 4;
  }
  if (byte == ' ' || byte == '\n' || byte == '.' || byte == '/' || byte == '-') return 120;
  if (byte >= '0' && byte <= '9') return 40;
  return byte >= 0x80 ? 8 : 30;
}

// A token's rarest byte, as its place in the token.
std::size_t rarestByteAt(std::string_view token) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < token.size(); ++i) {
    if (byteCommonness(static_cast<unsigned char>(token[i])) <
        byteCommonness(static_cast<unsigned char>(token[best])))
      best = i;
  }
  return best;
}

// The first place at or after `from` where `token` starts in `text`, found
// by running memchr over the token's rarest byte (at `rare` in it).
std::size_t findFrom(std::string_view text, std::size_t from, std::string_view token, std::size_t rare) {
  if (token.size() > text.size() || from > text.size() - token.size()) return std::string_view::npos;
  if (token.empty()) return from;
  const char* const begin = text.data();
  const char* probe = begin + from + rare;
  // One past the rare byte of the last place a match may start.
  const char* const probeEnd = begin + (text.size() - token.size()) + rare + 1;
  while (probe < probeEnd) {
    const void* hit = std::memchr(probe, token[rare], static_cast<std::size_t>(probeEnd - probe));
    if (hit == nullptr) return std::string_view::npos;
    const char* start = static_cast<const char*>(hit) - rare;
    if (std::memcmp(start, token.data(), token.size()) == 0) return static_cast<std::size_t>(start - begin);
    probe = static_cast<const char*>(hit) + 1;
  }
  return std::string_view::npos;
}

}  // namespace

WorkRosterSearchIndex::WorkRosterSearchIndex(std::shared_ptr<const WorkRosterSearchTexts> texts)
    : texts_(std::move(texts)) {}

WorkRosterSearchIndex::WorkRosterSearchIndex(const std::vector<StreamSummary>& streams,
                                             const WorkRosterActivityOf& activity)
    : texts_(std::make_shared<const WorkRosterSearchTexts>(WorkRosterSearchTexts::of(streams, activity))) {}

const WorkRosterSearchTexts::Stream* WorkRosterSearchIndex::find(std::int64_t streamID) const {
  if (!texts_) return nullptr;
  const auto found = texts_->streams.find(streamID);
  return found == texts_->streams.end() ? nullptr : &found->second;
}

bool WorkRosterSearchIndex::ownTextMatches(const StreamSummary& stream,
                                           const std::vector<std::string>& tokens) const {
  const WorkRosterSearchTexts::Stream* found = find(stream.id);
  if (found == nullptr) return workRosterTextMatches(WorkRosterSearchTexts::ownText(stream), tokens);
  return workRosterTextMatches(found->ownText, tokens);
}

std::optional<WorkRosterActivityMatch> WorkRosterSearchIndex::activityMatch(
    const StreamSummary& stream, const std::vector<WorkRosterActivity>& items,
    const std::vector<std::string>& tokens) const {
  if (tokens.empty()) return std::nullopt;
  const WorkRosterSearchTexts::Stream* found = find(stream.id);
  if (found == nullptr || found->itemEnds.size() != items.size()) {
    return WorkRosterActivityMatch::find(items, tokens);
  }
  const WorkRosterSearchTexts::Stream& entry = *found;
  // Scan for the token whose rarest byte is rarest, then test the other
  // tokens inside each item it is found in.
  std::size_t scannedIndex = 0;
  std::vector<std::size_t> rare(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) rare[i] = rarestByteAt(tokens[i]);
  const auto commonness = [&](std::size_t t) {
    return byteCommonness(static_cast<unsigned char>(tokens[t][rare[t]]));
  };
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (commonness(i) < commonness(scannedIndex) ||
        (commonness(i) == commonness(scannedIndex) && tokens[i].size() > tokens[scannedIndex].size()))
      scannedIndex = i;
  }
  const std::string& scanned = tokens[scannedIndex];
  const std::string_view text = entry.itemTexts;
  const char* const begin = text.data();
  const std::size_t size = text.size();
  std::size_t from = 0;
  WorkRosterActivityMatchTally tally;
  while (from < size) {
    const std::size_t at = findFrom(text, from, scanned, rare[scannedIndex]);
    if (at == std::string_view::npos) break;
    const auto end = std::upper_bound(entry.itemEnds.begin(), entry.itemEnds.end(), at);
    if (end == entry.itemEnds.end()) break;
    const auto index = static_cast<std::size_t>(end - entry.itemEnds.begin());
    const std::size_t start = index == 0 ? 0 : entry.itemEnds[index - 1] + 1;
    from = *end + 1;
    if (!workRosterTextMatches(std::string_view(begin + start, *end - start), tokens)) continue;
    tally.add(items[index]);
  }
  return tally.result();
}

}  // namespace orlune
