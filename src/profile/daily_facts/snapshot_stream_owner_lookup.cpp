#include "profile/daily_facts/snapshot_stream_owner_lookup.h"

#include "model/streams/stream_ownership.h"

namespace orlune {

std::optional<std::int64_t> SnapshotStreamOwnerLookup::owner(std::int64_t thingID, std::int64_t start,
                                                             std::int64_t end) const {
  return snapshot_.owner(thingID, start, end);
}

}  // namespace orlune
