#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orlune {

class StreamOwnershipSnapshot;
struct Block;

// The stream that owns each block of a list over the block's own span (none
// for a block without a thing or an owner), looked up once: the builders
// that walk the same list share it instead of each asking the ownership
// again for every block.
// Owners looked up block by block, remembering for each thing (when thing
// ids are small enough to index a table by) whether one stream owns it
// outright: its later blocks then need no search of the ownership.
class WorkOwnerLookup {
 public:
  // denseThingIdLimit: that of the blocks to come (see stream_thing_index.h).
  WorkOwnerLookup(const StreamOwnershipSnapshot& ownership, std::optional<std::int64_t> denseThingIdLimit);

  std::optional<std::int64_t> owner(const Block& block);
  // The same for a block of `thing` over [start, end].
  std::optional<std::int64_t> owner(std::int64_t thing, std::int64_t start, std::int64_t end);

 private:
  const StreamOwnershipSnapshot& ownership_;
  std::vector<std::int64_t> soleStreams_;  // by thing id
  std::vector<std::uint8_t> soleKnown_;    // by thing id: 0 not yet asked, 1 owned outright, 2 not
};

class WorkBlockOwners {
 public:
  WorkBlockOwners(const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership);

  std::size_t size() const { return owned_.size(); }
  bool owned(std::size_t index) const { return owned_[index] != 0; }
  // Only for an owned block.
  std::int64_t stream(std::size_t index) const { return streams_[index]; }
  std::optional<std::int64_t> of(std::size_t index) const {
    return owned(index) ? std::optional<std::int64_t>(streams_[index]) : std::nullopt;
  }
  // denseThingIdLimit of the blocks, found on the same walk.
  const std::optional<std::int64_t>& denseThingIdLimit() const { return denseThingIdLimit_; }

 private:
  std::vector<std::int64_t> streams_;
  std::vector<std::uint8_t> owned_;
  std::optional<std::int64_t> denseThingIdLimit_;
};

}  // namespace orlune
