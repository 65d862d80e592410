#include "model/planning/focus_session.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>

#include "base/unicode_text.h"
#include "model/day/saturating_ms.h"
#include "model/planning/focus_session_chain.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

std::string FocusSession::contextKeyOf(const Block& block, const StreamOwnershipSnapshot& ownership) {
  if (block.thingID) {
    if (const auto stream = ownership.owner(*block.thingID, block.start, block.end)) {
      return "stream:" + std::to_string(*stream);
    }
  }
  if (block.siteDomain) {
    std::string site = trimWhitespaceAndNewlines(*block.siteDomain);
    if (!site.empty()) return "site:" + site;
  }
  if (block.terminalAgent) {
    return *block.terminalAgent == TerminalAgent::claudeCode ? "agent:claude_code" : "agent:codex";
  }
  return "app:" + block.bundleID;
}

std::vector<FocusSession> FocusSession::sessions(const std::vector<Block>& blocks,
                                                 const StreamOwnershipSnapshot& ownership,
                                                 std::int64_t minimumSpanMs, std::int64_t maximumGapMs,
                                                 double minimumShare) {
  std::vector<const Block*> sorted;
  sorted.reserve(blocks.size());
  for (const Block& block : blocks) sorted.push_back(&block);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Block* a, const Block* b) { return a->start < b->start; });

  // Each block's context as a number, equal for equal keys.
  std::vector<std::string> keys;
  keys.reserve(sorted.size());
  std::unordered_map<std::string_view, std::uint32_t> contextNumbers;
  std::vector<FocusSessionChainCutter::Member> members;
  members.reserve(sorted.size());
  for (const Block* block : sorted) {
    keys.push_back(contextKeyOf(*block, ownership));
    const auto [entry, added] =
        contextNumbers.try_emplace(keys.back(), static_cast<std::uint32_t>(contextNumbers.size()));
    members.push_back({block->start, block->end, block->durationMs, entry->second});
  }

  // A gap longer than the limit ends every session: the blocks between two
  // such gaps are cut on their own.
  std::vector<FocusSession> out;
  std::vector<FocusSessionChainCutter::Cut> cuts;
  FocusSessionChainCutter cutter(minimumSpanMs, minimumShare,
                                 static_cast<std::uint32_t>(contextNumbers.size()));
  std::size_t chainStart = 0;
  for (std::size_t t = 1; t <= members.size(); ++t) {
    if (t < members.size() && saturatingSubMs(members[t].start, members[t - 1].end) <= maximumGapMs) continue;
    const std::span<const FocusSessionChainCutter::Member> chain(members.data() + chainStart, t - chainStart);
    cuts.clear();
    cutter.cut(chain, cuts);
    for (const auto& cut : cuts) {
      const std::size_t first = chainStart + cut.first;
      out.push_back({keys[first], members[first].start, members[chainStart + cut.last].end, cut.activeMs,
                     cut.onContextMs});
    }
    chainStart = t;
  }
  return out;
}

FocusSession::ContextDurations FocusSession::contextDurations(const std::vector<Block>& blocks,
                                                              const StreamOwnershipSnapshot& ownership,
                                                              std::int64_t windowStart,
                                                              std::int64_t windowEnd) {
  ContextDurations out;
  for (const Block& block : blocks) {
    const std::int64_t overlap =
        saturatingSubMs(std::min(windowEnd, block.end), std::max(windowStart, block.start));
    if (overlap < 1) continue;
    out.totalMs = saturatingAddMs(out.totalMs, overlap);
    std::int64_t& entry = out.byContext[contextKeyOf(block, ownership)];
    entry = saturatingAddMs(entry, overlap);
  }
  return out;
}

}  // namespace orlune
