#pragma once

#include <memory>

#include "model/streams/model_update_scheduler.h"
#include "model/taskgroups/task_group_stream_owners.h"

namespace orlune {

class LongBlockNotice;
class StreamOwnershipSnapshot;

// Task groups' ownership questions answered by the work-stream model's
// snapshot, which the adapter shares (it stays alive with it).
class SnapshotTaskGroupStreamOwners final : public TaskGroupStreamOwners {
 public:
  explicit SnapshotTaskGroupStreamOwners(std::shared_ptr<const StreamOwnershipSnapshot> snapshot)
      : snapshot_(std::move(snapshot)) {}
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t start,
                                    std::int64_t end) const override;

 private:
  std::shared_ptr<const StreamOwnershipSnapshot> snapshot_;
};

// Loads the stored ownership for the task-group re-derivation.
TaskGroupStreamOwnersLoader snapshotTaskGroupStreamOwnersLoader();

// The model update scheduler's task-group step: re-derives the days under
// the ownership the scheduler already holds, without loading it again.
class TaskGroupSchedulerStep final : public TaskGroupDayRederiver {
 public:
  explicit TaskGroupSchedulerStep(LongBlockNotice* notice = nullptr) : notice_(notice) {}
  void rederiveDays(const std::vector<std::string>& days, const StreamOwnershipSnapshot& ownership,
                    std::int64_t nowMs, Connection& connection) override;

 private:
  LongBlockNotice* notice_;
};

}  // namespace orlune
