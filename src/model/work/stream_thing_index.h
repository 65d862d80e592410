#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orlune {

struct Block;

// Numbers the (stream, thing) pairs met while walking blocks: 0, 1, 2… in
// order of first appearance. Thing ids are row ids, so they are usually
// small and dense: the pairs are then found through a table indexed by the
// thing id (a thing rarely belongs to more than one stream) rather than a
// hash of the pair, which keeps a walk over a million blocks in cache.
// The largest thing id of the blocks when every thing id is small enough
// (and dense enough for their number) to index a table by; none otherwise
// or when no block has a thing.
std::optional<std::int64_t> denseThingIdLimit(const std::vector<Block>& blocks);

// How many thing ids, from 0, a table indexed by thing id may hold for a walk
// over that many blocks: ids from there on go to a hash map instead.
std::size_t denseThingIdTableSize(std::size_t blockCount);

// The same worked out while walking the blocks for something else.
class DenseThingIdScan {
 public:
  void add(std::int64_t thing);
  std::optional<std::int64_t> limit(std::size_t blockCount) const;

 private:
  std::int64_t largest_ = -1;
  bool outOfRange_ = false;
};

class StreamThingIndex {
 public:
  // Looks at the blocks' thing ids to choose the table.
  explicit StreamThingIndex(const std::vector<Block>& blocks);
  // With the table chosen beforehand (denseThingIdLimit of the blocks).
  explicit StreamThingIndex(std::optional<std::int64_t> denseLimit);

  // The number of the pair, and whether it is new.
  std::pair<std::size_t, bool> find(std::int64_t stream, std::int64_t thing);

  std::size_t size() const { return pairs_.size(); }
  std::int64_t stream(std::size_t index) const { return pairs_[index].stream; }
  std::int64_t thing(std::size_t index) const { return pairs_[index].thing; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Pair {
    std::int64_t stream = 0;
    std::int64_t thing = 0;
    std::uint32_t next = kNone;  // the thing's next pair
  };
  std::uint32_t& headOf(std::int64_t thing);

  bool dense_ = false;
  std::vector<std::uint32_t> denseHeads_;
  std::unordered_map<std::int64_t, std::uint32_t> sparseHeads_;
  std::vector<Pair> pairs_;
};

}  // namespace orlune
