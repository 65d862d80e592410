#include "model/planning/focus_session.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "model/day/saturating_ms.h"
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
  std::vector<std::string> keys;
  keys.reserve(sorted.size());
  for (const Block* block : sorted) keys.push_back(contextKeyOf(*block, ownership));

  std::vector<FocusSession> out;
  std::size_t i = 0;
  while (i < sorted.size()) {
    const std::string& key = keys[i];
    std::int64_t active = 0;
    std::int64_t onContext = 0;
    bool hasCandidate = false;
    FocusSession candidate;
    std::size_t candidateIndex = i;
    for (std::size_t j = i; j < sorted.size(); ++j) {
      const Block& block = *sorted[j];
      if (j > i && saturatingSubMs(block.start, sorted[j - 1]->end) > maximumGapMs) break;
      active = saturatingAddMs(active, block.durationMs);
      if (keys[j] == key) onContext = saturatingAddMs(onContext, block.durationMs);
      if (saturatingSubMs(block.end, sorted[i]->start) >= minimumSpanMs && active >= 1 &&
          minimumShare <= static_cast<double>(onContext) / static_cast<double>(active)) {
        hasCandidate = true;
        candidate = {key, sorted[i]->start, block.end, active, onContext};
        candidateIndex = j;
      }
    }
    if (hasCandidate) {
      out.push_back(std::move(candidate));
      i = candidateIndex + 1;
    } else {
      ++i;
    }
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
