#pragma once

#include "model/day/stream_ownership_reader.h"

namespace orlune {

// The day model's ownership questions answered by the work-stream model's
// snapshot. An ownership that is not such a snapshot owns nothing.
class SnapshotStreamOwnershipReader final : public StreamOwnershipReader {
 public:
  std::shared_ptr<const StreamOwnership> load(Connection& connection) const override;
  std::optional<std::int64_t> owner(const StreamOwnership& ownership, std::int64_t thingID,
                                    std::int64_t start, std::int64_t end) const override;
  std::vector<StreamTransition> transitions(const std::vector<Block>& blocks,
                                            const StreamOwnership& ownership) const override;
};

}  // namespace orlune
