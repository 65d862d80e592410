#include "model/work/work_block_owners.h"

#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "model/work/stream_thing_index.h"

namespace orlune {

WorkOwnerLookup::WorkOwnerLookup(const StreamOwnershipSnapshot& ownership,
                                 std::optional<std::int64_t> denseThingIdLimit)
    : ownership_(ownership) {
  if (denseThingIdLimit) {
    soleStreams_.assign(static_cast<std::size_t>(*denseThingIdLimit) + 1, 0);
    soleKnown_.assign(static_cast<std::size_t>(*denseThingIdLimit) + 1, 0);
  }
}

std::optional<std::int64_t> WorkOwnerLookup::owner(const Block& block) {
  if (!block.thingID) return std::nullopt;
  return owner(*block.thingID, block.start, block.end);
}

std::optional<std::int64_t> WorkOwnerLookup::owner(std::int64_t thing, std::int64_t start, std::int64_t end) {
  if (thing >= 0 && static_cast<std::size_t>(thing) < soleKnown_.size()) {
    const auto at = static_cast<std::size_t>(thing);
    if (soleKnown_[at] == 0) {
      const std::optional<std::int64_t> sole = ownership_.soleStream(thing);
      soleKnown_[at] = sole ? 1 : 2;
      if (sole) soleStreams_[at] = *sole;
    }
    if (soleKnown_[at] == 1) return soleStreams_[at];
  }
  return ownership_.owner(thing, start, end);
}

WorkBlockOwners::WorkBlockOwners(const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership)
    : streams_(blocks.size(), 0),
      owned_(blocks.size(), 0),
      denseThingIdLimit_(orlune::denseThingIdLimit(blocks)) {
  WorkOwnerLookup lookup(ownership, denseThingIdLimit_);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (const auto stream = lookup.owner(blocks[i])) {
      streams_[i] = *stream;
      owned_[i] = 1;
    }
  }
}

}  // namespace orlune
