#pragma once

#include <set>
#include <vector>

#include "model/taskgroups/task_group_episodes.h"
#include "model/taskgroups/task_group_features.h"
#include "model/taskgroups/task_group_values.h"

namespace orlune::TaskGroups {

// Whether the intermediate episode k (its evidence) blocks a task-anchor or
// title-overlap join of episodes i and j.
bool interrupts(const Evidence& k, const Evidence& i, const Evidence& j,
                const TaskGroupConfiguration& configuration);

// Joins the day's working episodes into groups (content joins, project
// feeders, merge pins; never across a split pin) and writes the drafts.
// The pair scan skips pairs already in one group (a join there changes
// nothing) and compares interned, sorted evidence, so it gives the drafts of
// the plain scan at a fraction of its cost.
std::vector<TaskGroupDraft> assembleGroups(const DerivationDay& day,
                                           const std::vector<WorkingEpisode>& episodes,
                                           const std::set<TaskGroupConstraint>& merges,
                                           const TaskGroupConfiguration& configuration);

}  // namespace orlune::TaskGroups
