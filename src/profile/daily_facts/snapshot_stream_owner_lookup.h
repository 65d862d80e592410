#pragma once

#include "profile/daily_facts/stream_owner_lookup.h"

namespace orlune {

class StreamOwnershipSnapshot;

// The daily facts' ownership question answered by the work-stream model's
// snapshot, which must outlive the lookup.
class SnapshotStreamOwnerLookup final : public StreamOwnerLookup {
 public:
  explicit SnapshotStreamOwnerLookup(const StreamOwnershipSnapshot& snapshot) : snapshot_(snapshot) {}
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t start,
                                    std::int64_t end) const override;

 private:
  const StreamOwnershipSnapshot& snapshot_;
};

}  // namespace orlune
