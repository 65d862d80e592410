#include "model/planning/focus_session.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "base/unicode_text.h"
#include "model/day/saturating_ms.h"
#include "model/planning/focus_session_chain.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

// Numbers the context keys of blocks as `FocusSession::contextKeyOf` would
// spell them, without spelling a key per block: equal numbers for equal keys.
class FocusSessionContextNumbers {
 public:
  std::uint32_t of(const Block& block, const StreamOwnershipSnapshot& ownership) {
    if (block.thingID) {
      if (const auto stream = ownership.owner(*block.thingID, block.start, block.end)) {
        const auto [entry, added] = streams_.try_emplace(*stream, count());
        if (added) keys_.push_back("stream:" + std::to_string(*stream));
        return entry->second;
      }
    }
    if (block.siteDomain) {
      const std::string_view site = trimWhitespaceAndNewlines(*block.siteDomain, storage_);
      if (!site.empty()) return numberOf(sites_, site, "site:");
    }
    if (block.terminalAgent) {
      const bool claude = *block.terminalAgent == TerminalAgent::claudeCode;
      std::optional<std::uint32_t>& agent = claude ? claudeAgent_ : codexAgent_;
      if (!agent) {
        agent = count();
        keys_.emplace_back(claude ? "agent:claude_code" : "agent:codex");
      }
      return *agent;
    }
    return numberOf(apps_, block.bundleID, "app:");
  }

  std::uint32_t count() const { return static_cast<std::uint32_t>(keys_.size()); }
  const std::string& key(std::uint32_t number) const { return keys_[number]; }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Numbers = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

  std::uint32_t numberOf(Numbers& numbers, std::string_view text, std::string_view prefix) {
    if (const auto found = numbers.find(text); found != numbers.end()) return found->second;
    const std::uint32_t number = count();
    numbers.emplace(std::string(text), number);
    keys_.push_back(std::string(prefix) + std::string(text));
    return number;
  }

  std::unordered_map<std::int64_t, std::uint32_t> streams_;
  Numbers sites_;
  Numbers apps_;
  std::optional<std::uint32_t> claudeAgent_;
  std::optional<std::uint32_t> codexAgent_;
  std::vector<std::string> keys_;
  std::string storage_;
};

}  // namespace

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
  // Blocks usually come in order of their start: a sort would only chase
  // pointers into large records.
  const auto byStart = [](const Block* a, const Block* b) { return a->start < b->start; };
  if (!std::is_sorted(sorted.begin(), sorted.end(), byStart))
    std::stable_sort(sorted.begin(), sorted.end(), byStart);

  // Each block's context as a number, equal for equal keys.
  FocusSessionContextNumbers contexts;
  std::vector<FocusSessionChainCutter::Member> members;
  members.reserve(sorted.size());
  for (const Block* block : sorted) {
    members.push_back({block->start, block->end, block->durationMs, contexts.of(*block, ownership)});
  }

  // A gap longer than the limit ends every session: the blocks between two
  // such gaps are cut on their own.
  std::vector<FocusSession> out;
  std::vector<FocusSessionChainCutter::Cut> cuts;
  FocusSessionChainCutter cutter(minimumSpanMs, minimumShare, contexts.count());
  std::size_t chainStart = 0;
  for (std::size_t t = 1; t <= members.size(); ++t) {
    if (t < members.size() && saturatingSubMs(members[t].start, members[t - 1].end) <= maximumGapMs) continue;
    const std::span<const FocusSessionChainCutter::Member> chain(members.data() + chainStart, t - chainStart);
    cuts.clear();
    cutter.cut(chain, cuts);
    for (const auto& cut : cuts) {
      const std::size_t first = chainStart + cut.first;
      out.push_back({contexts.key(members[first].context), members[first].start,
                     members[chainStart + cut.last].end, cut.activeMs, cut.onContextMs});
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
