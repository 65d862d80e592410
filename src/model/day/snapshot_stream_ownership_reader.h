#pragma once

#include <atomic>

#include "model/day/stream_ownership_reader.h"

namespace orlune {

class StreamOwnershipSource;

// The day model's ownership questions answered by the work-stream model's
// snapshot. An ownership that is not such a snapshot owns nothing.
class SnapshotStreamOwnershipReader final : public StreamOwnershipReader {
 public:
  // Without a source, load reads the snapshot anew each time.
  explicit SnapshotStreamOwnershipReader(StreamOwnershipSource* source = nullptr) : source_(source) {}

  // From now on, load takes the ownership from `source` (nullptr: loads
  // anew), which must outlive the reader. Safe while loads run on other
  // threads: each takes the source as it finds it.
  void takeOwnershipFrom(StreamOwnershipSource* source) { source_.store(source); }

  std::shared_ptr<const StreamOwnership> load(Connection& connection) const override;
  std::optional<std::int64_t> owner(const StreamOwnership& ownership, std::int64_t thingID,
                                    std::int64_t start, std::int64_t end) const override;
  std::vector<StreamTransition> transitions(const std::vector<Block>& blocks,
                                            const StreamOwnership& ownership) const override;

 private:
  std::atomic<StreamOwnershipSource*> source_;
};

}  // namespace orlune
