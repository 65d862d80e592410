#include "model/planning/focus_session_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/day/saturating_ms.h"

namespace orlune {

namespace {

// Balances count shares in units of 2^-40: with at most 2^50 ms of
// durations in a chain every product stays far inside 128 bits, and every
// partial sum is exact, also as a double.
constexpr int kChainCutShareBits = 40;
constexpr std::int64_t kChainCutMaxActiveMs = std::int64_t{1} << 50;
constexpr std::uint32_t kChainCutNoSlot = std::numeric_limits<std::uint32_t>::max();

}  // namespace

FocusSessionChainCutter::FocusSessionChainCutter(std::int64_t minimumSpanMs, double minimumShare,
                                                 std::uint32_t contextCount)
    : minimumSpanMs_(minimumSpanMs),
      minimumShare_(minimumShare),
      slotOfContext_(contextCount, kChainCutNoSlot) {
  // A share s ≤ fl(on / active) implies on / active ≥ s·(1 − 2^-53), which
  // lies above (⌊s·2^40⌋ − 1) / 2^40: the searched share never misses.
  if (std::isfinite(minimumShare) && minimumShare > 0 && minimumShare <= 1) {
    searchableShare_ = true;
    shareWeight_ = static_cast<__int128>(std::floor(std::ldexp(minimumShare, kChainCutShareBits))) - 1;
  }
}

void FocusSessionChainCutter::cut(std::span<const Member> chain, std::vector<Cut>& out) {
  if (!searchable(chain)) {
    scan(chain, out);
    return;
  }
  prepare(chain);
  std::size_t i = 0;
  while (i < chain.size()) {
    if (const auto found = sessionFrom(chain, i)) {
      out.push_back(*found);
      i = found->last + 1;
    } else {
      ++i;
    }
  }
  release();
}

void FocusSessionChainCutter::scan(std::span<const Member> chain, std::vector<Cut>& out) const {
  std::size_t i = 0;
  while (i < chain.size()) {
    std::int64_t active = 0;
    std::int64_t onContext = 0;
    std::optional<Cut> candidate;
    for (std::size_t j = i; j < chain.size(); ++j) {
      active = saturatingAddMs(active, chain[j].durationMs);
      if (chain[j].context == chain[i].context) onContext = saturatingAddMs(onContext, chain[j].durationMs);
      if (saturatingSubMs(chain[j].end, chain[i].start) >= minimumSpanMs_ && holdsShare(onContext, active)) {
        candidate = Cut{i, j, active, onContext};
      }
    }
    if (candidate) {
      out.push_back(*candidate);
      i = candidate->last + 1;
    } else {
      ++i;
    }
  }
}

bool FocusSessionChainCutter::holdsShare(std::int64_t onContextMs, std::int64_t activeMs) const {
  return activeMs >= 1 && minimumShare_ <= static_cast<double>(onContextMs) / static_cast<double>(activeMs);
}

bool FocusSessionChainCutter::searchable(std::span<const Member> chain) const {
  if (!searchableShare_) return false;
  std::int64_t total = 0;
  for (std::size_t t = 0; t < chain.size(); ++t) {
    const Member& member = chain[t];
    if (member.durationMs < 0 || member.durationMs > kChainCutMaxActiveMs - total) return false;
    if (t > 0 && member.end < chain[t - 1].end) return false;
    total += member.durationMs;
  }
  return true;
}

void FocusSessionChainCutter::prepare(std::span<const Member> chain) {
  const std::size_t n = chain.size();
  activeBefore_.resize(n + 1);
  activeBefore_[0] = 0;
  for (std::size_t t = 0; t < n; ++t) activeBefore_[t + 1] = activeBefore_[t] + chain[t].durationMs;

  // Group the positions by context (a counting pass), each group in order.
  slotContexts_.clear();
  slotBegin_.clear();
  for (const Member& member : chain) {
    std::uint32_t& slot = slotOfContext_[member.context];
    if (slot == kChainCutNoSlot) {
      slot = static_cast<std::uint32_t>(slotContexts_.size());
      slotContexts_.push_back(member.context);
      slotBegin_.push_back(0);
    }
    ++slotBegin_[slot];
  }
  std::size_t offset = 0;
  for (std::size_t& begin : slotBegin_) {
    const std::size_t count = begin;
    begin = offset;
    offset += count;
  }
  slotEnd_.assign(slotBegin_.begin(), slotBegin_.end());
  listIndexOf_.resize(n);
  listPosition_.resize(n);
  listOnContext_.resize(n);
  listBalance_.resize(n);
  listBalanceMax_.resize(n);
  for (std::size_t t = 0; t < n; ++t) {
    const std::uint32_t slot = slotOfContext_[chain[t].context];
    const std::size_t at = slotEnd_[slot]++;
    const std::int64_t before = at > slotBegin_[slot] ? listOnContext_[at - 1] : 0;
    listIndexOf_[t] = at;
    listPosition_[at] = t;
    listOnContext_[at] = before + chain[t].durationMs;
    listBalance_[at] = (static_cast<__int128>(listOnContext_[at]) << kChainCutShareBits) -
                       shareWeight_ * static_cast<__int128>(activeBefore_[t + 1]);
  }
  for (std::size_t slot = 0; slot < slotBegin_.size(); ++slot) {
    __int128 highest = std::numeric_limits<__int128>::min();
    for (std::size_t at = slotEnd_[slot]; at-- > slotBegin_[slot];) {
      highest = std::max(highest, listBalance_[at]);
      listBalanceMax_[at] = highest;
    }
  }
}

void FocusSessionChainCutter::release() {
  for (const std::uint32_t context : slotContexts_) slotOfContext_[context] = kChainCutNoSlot;
}

std::optional<FocusSessionChainCutter::Cut> FocusSessionChainCutter::sessionFrom(
    std::span<const Member> chain, std::size_t i) const {
  const std::uint32_t slot = slotOfContext_[chain[i].context];
  const std::size_t first = listIndexOf_[i];
  const std::size_t end = slotEnd_[slot];
  const std::int64_t onBefore = listOnContext_[first] - chain[i].durationMs;
  // Position p of the context holds the searched share from i when its
  // balance reaches this threshold.
  const __int128 threshold = (static_cast<__int128>(onBefore) << kChainCutShareBits) -
                             shareWeight_ * static_cast<__int128>(activeBefore_[i]);
  if (listBalanceMax_[first] < threshold) return std::nullopt;
  // The last list entry whose suffix maximum reaches the threshold is the
  // last one whose balance does; before it, check each with the real test.
  std::size_t at = static_cast<std::size_t>(
                       std::partition_point(listBalanceMax_.begin() + static_cast<std::ptrdiff_t>(first),
                                            listBalanceMax_.begin() + static_cast<std::ptrdiff_t>(end),
                                            [&](const __int128& highest) { return highest >= threshold; }) -
                       listBalanceMax_.begin()) -
                   1;
  std::int64_t onContext = 0;
  while (true) {
    if (listBalance_[at] >= threshold) {
      onContext = listOnContext_[at] - onBefore;
      if (holdsShare(onContext, activeBefore_[listPosition_[at] + 1] - activeBefore_[i])) break;
    }
    if (at == first) return std::nullopt;
    --at;
  }
  // After that block only time off the context follows until the context's
  // next block, and the share falls with every block: the last that holds it.
  const std::size_t lastOnContext = listPosition_[at];
  const std::size_t limit = at + 1 < end ? listPosition_[at + 1] : chain.size();
  std::size_t low = lastOnContext + 1;  // the first position not known to hold the share
  std::size_t high = limit;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (holdsShare(onContext, activeBefore_[middle + 1] - activeBefore_[i])) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const std::size_t last = low - 1;
  // Ends ascend: when the last block that holds the share is too early, so is every other.
  if (saturatingSubMs(chain[last].end, chain[i].start) < minimumSpanMs_) return std::nullopt;
  return Cut{i, last, activeBefore_[last + 1] - activeBefore_[i], onContext};
}

}  // namespace orlune
