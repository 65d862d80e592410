#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orlune {

// Cuts one chain of blocks into focus sessions: the blocks sorted by start,
// no gap between neighbours longer than the session gap. From its first
// block a session reaches the chain's last block that keeps the minimum
// span, some active time and the first block's context at its minimum
// share; a session found resumes the cut after its last block, a block that
// begins none moves the cut on by one.
//
// Scanning from every block to the chain's end costs the square of the
// chain's length, and a working day can be one chain of thousands of
// blocks. When the chain's ends ascend and its durations are non-negative
// and well inside the 64-bit range, each block instead searches its
// context's share balances (their suffix maxima, by halving) for the last
// block of its context that holds the share, then the blocks off the
// context after it (by halving too): O(n log n). The balances use a share a
// hair below the minimum, so they never miss a block; every block they
// offer is checked with the scan's own floating-point test, so the sessions
// are exactly the scan's. Other chains are scanned.
class FocusSessionChainCutter {
 public:
  struct Member {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t durationMs = 0;
    std::uint32_t context = 0;  // equal numbers for equal contexts, below the context count
  };
  struct Cut {
    std::size_t first = 0;  // chain positions of the session's first and last block
    std::size_t last = 0;
    std::int64_t activeMs = 0;
    std::int64_t onContextMs = 0;
    bool operator==(const Cut&) const = default;
  };

  FocusSessionChainCutter(std::int64_t minimumSpanMs, double minimumShare, std::uint32_t contextCount);

  // Appends the chain's sessions, in order, with positions in the chain.
  void cut(std::span<const Member> chain, std::vector<Cut>& out);

 private:
  void scan(std::span<const Member> chain, std::vector<Cut>& out) const;
  bool searchable(std::span<const Member> chain) const;
  void prepare(std::span<const Member> chain);
  void release();
  std::optional<Cut> sessionFrom(std::span<const Member> chain, std::size_t i) const;
  bool holdsShare(std::int64_t onContextMs, std::int64_t activeMs) const;

  std::int64_t minimumSpanMs_;
  double minimumShare_;
  bool searchableShare_ = false;
  __int128 shareWeight_ = 0;  // the searched share, as shareWeight_ / 2^40

  std::vector<std::int64_t> activeBefore_;  // per position: the durations before it
  std::vector<std::uint32_t> slotOfContext_;
  std::vector<std::size_t> slotBegin_;  // per slot: its range in the lists below
  std::vector<std::size_t> slotEnd_;
  std::vector<std::uint32_t> slotContexts_;
  std::vector<std::size_t> listIndexOf_;  // per position: its index in the lists
  // Per context (a slot), its positions in order: the position, the
  // context's time through it, its share balance and the balances' suffix
  // maximum within the slot.
  std::vector<std::size_t> listPosition_;
  std::vector<std::int64_t> listOnContext_;
  std::vector<__int128> listBalance_;
  std::vector<__int128> listBalanceMax_;
};

}  // namespace orlune
