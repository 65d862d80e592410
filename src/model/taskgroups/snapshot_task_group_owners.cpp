#include "model/taskgroups/snapshot_task_group_owners.h"

#include "model/streams/stream_ownership.h"
#include "model/taskgroups/task_group_rederivation.h"

namespace orlune {

std::optional<std::int64_t> SnapshotTaskGroupStreamOwners::owner(std::int64_t thingID, std::int64_t start,
                                                                 std::int64_t end) const {
  return snapshot_->owner(thingID, start, end);
}

TaskGroupStreamOwnersLoader snapshotTaskGroupStreamOwnersLoader() {
  return [](Connection& connection) -> std::shared_ptr<const TaskGroupStreamOwners> {
    return std::make_shared<const SnapshotTaskGroupStreamOwners>(
        std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(connection)));
  };
}

void TaskGroupSchedulerStep::rederiveDays(const std::vector<std::string>& days,
                                          const StreamOwnershipSnapshot& ownership, std::int64_t nowMs,
                                          Connection& connection) {
  // The scheduler's snapshot outlives this call: share it without a copy.
  const std::shared_ptr<const StreamOwnershipSnapshot> shared(&ownership,
                                                              [](const StreamOwnershipSnapshot*) {});
  const auto owners = std::make_shared<const SnapshotTaskGroupStreamOwners>(shared);
  TaskGroupRederivation::rederiveDays(
      days, connection, nowMs,
      [owners](Connection&) -> std::shared_ptr<const TaskGroupStreamOwners> { return owners; }, notice_);
}

}  // namespace orlune
