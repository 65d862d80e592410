#pragma once

#include <set>
#include <string_view>
#include <vector>

#include "model/taskgroups/task_group_values.h"

namespace orlune::testing {

// Task-group derivation written the plain way: whole episodes copied on
// every merge, the coalescing rescanning all episodes after each merge and
// the interruption test scanning every episode in between. Slow, but easy to
// check line by line; the production derivation must give the same drafts.
std::vector<TaskGroupDraft> referenceDerive(std::string_view day,
                                            std::vector<TaskGroupObservation> observations,
                                            const std::set<TaskGroupConstraint>& merges,
                                            const std::set<TaskGroupConstraint>& splits,
                                            const TaskGroupConfiguration& configuration);

}  // namespace orlune::testing
