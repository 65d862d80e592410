#include "ui/worksummary/stream_thing_index.h"

#include <algorithm>

#include "database/records/block.h"

namespace orlune {

namespace {

// A table of this many thing ids (4 bytes each) is cheaper than a hash map.
constexpr std::int64_t kDenseThingIdLimit = 1 << 24;

}  // namespace

std::optional<std::int64_t> denseThingIdLimit(const std::vector<Block>& blocks) {
  std::int64_t largest = -1;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    if (*block.thingID < 0 || *block.thingID >= kDenseThingIdLimit) return std::nullopt;
    largest = std::max(largest, *block.thingID);
  }
  if (largest < 0 || static_cast<std::size_t>(largest) >= std::max<std::size_t>(1 << 16, 8 * blocks.size())) {
    return std::nullopt;
  }
  return largest;
}

StreamThingIndex::StreamThingIndex(const std::vector<Block>& blocks) {
  if (const auto largest = denseThingIdLimit(blocks)) {
    dense_ = true;
    denseHeads_.assign(static_cast<std::size_t>(*largest) + 1, kNone);
  }
}

std::uint32_t& StreamThingIndex::headOf(std::int64_t thing) {
  if (dense_) return denseHeads_[static_cast<std::size_t>(thing)];
  return sparseHeads_.try_emplace(thing, kNone).first->second;
}

std::pair<std::size_t, bool> StreamThingIndex::find(std::int64_t stream, std::int64_t thing) {
  std::uint32_t& head = headOf(thing);
  for (std::uint32_t at = head; at != kNone; at = pairs_[at].next) {
    if (pairs_[at].stream == stream) return {at, false};
  }
  const auto index = static_cast<std::uint32_t>(pairs_.size());
  pairs_.push_back(Pair{stream, thing, head});
  head = index;
  return {index, true};
}

}  // namespace orlune
