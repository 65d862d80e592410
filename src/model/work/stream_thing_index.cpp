#include "model/work/stream_thing_index.h"

#include <algorithm>

#include "database/records/block.h"

namespace orlune {

namespace {

// A table of this many thing ids (4 bytes each) is cheaper than a hash map.
constexpr std::int64_t kDenseThingIdLimit = 1 << 24;

}  // namespace

void DenseThingIdScan::add(std::int64_t thing) {
  if (thing < 0 || thing >= kDenseThingIdLimit) {
    outOfRange_ = true;
  } else {
    largest_ = std::max(largest_, thing);
  }
}

std::size_t denseThingIdTableSize(std::size_t blockCount) {
  return std::min<std::size_t>(kDenseThingIdLimit, std::max<std::size_t>(1 << 16, 8 * blockCount));
}

std::optional<std::int64_t> DenseThingIdScan::limit(std::size_t blockCount) const {
  if (outOfRange_ || largest_ < 0 ||
      static_cast<std::size_t>(largest_) >= denseThingIdTableSize(blockCount)) {
    return std::nullopt;
  }
  return largest_;
}

std::optional<std::int64_t> denseThingIdLimit(const std::vector<Block>& blocks) {
  DenseThingIdScan scan;
  for (const Block& block : blocks) {
    if (block.thingID) scan.add(*block.thingID);
  }
  return scan.limit(blocks.size());
}

StreamThingIndex::StreamThingIndex(const std::vector<Block>& blocks)
    : StreamThingIndex(denseThingIdLimit(blocks)) {}

StreamThingIndex::StreamThingIndex(std::optional<std::int64_t> denseLimit) {
  if (denseLimit) {
    dense_ = true;
    denseHeads_.assign(static_cast<std::size_t>(*denseLimit) + 1, kNone);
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
