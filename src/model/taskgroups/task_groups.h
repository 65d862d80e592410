#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/taskgroups/task_group_values.h"

namespace orlune::TaskGroups {

// The day's task groups from its observations (one per block), the user's
// merge and split constraints and the configuration. Pure. Sorts the
// observations by (start, end, blockID), then validates each in that order
// (other day, end before start, repeated block id, longer than the span cap)
// and throws TaskGroupsFailure with the first failure.
std::vector<TaskGroupDraft> derive(std::string_view day, std::vector<TaskGroupObservation> observations,
                                   const std::set<TaskGroupConstraint>& merges,
                                   const std::set<TaskGroupConstraint>& splits,
                                   const TaskGroupConfiguration& configuration);

// What deriveKeepingLongBlocksApart found.
struct TaskGroupDerivation {
  std::vector<TaskGroupDraft> drafts;
  // Blocks longer than the span cap, each given a group of its own.
  std::vector<std::int64_t> standaloneBlockIDs;

  bool operator==(const TaskGroupDerivation&) const = default;
};

// As derive, except that a block longer than the span cap is no error: it
// is left out of the grouping of the other blocks and stands as a group of
// one episode (its join method "content-key", its boundary reason
// "start-of-day" when it is the day's first block, otherwise "span-cap").
// A recording of four hours in one window is ordinary and must not stop the
// whole day's grouping. The other failures are thrown as by derive.
TaskGroupDerivation deriveKeepingLongBlocksApart(std::string_view day,
                                                 std::vector<TaskGroupObservation> observations,
                                                 const std::set<TaskGroupConstraint>& merges,
                                                 const std::set<TaskGroupConstraint>& splits,
                                                 const TaskGroupConfiguration& configuration);

}  // namespace orlune::TaskGroups
