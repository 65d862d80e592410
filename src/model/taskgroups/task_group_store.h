#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/taskgroups/task_group_values.h"

namespace orlune {

class Connection;

// A block's start and end as the day's blocks hold them.
struct TaskGroupBlockBounds {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const TaskGroupBlockBounds&) const = default;
};
using TaskGroupBlockBoundsByID = std::unordered_map<std::int64_t, TaskGroupBlockBounds>;

namespace TaskGroupStore {

// Replaces the day's groups, aliases, episodes and memberships with the
// drafts, inside the caller's write. A stored group continues as the draft
// that holds its stable key (else the one sharing most of its aliases, then
// the lesser proposed key, then the earlier draft); of several groups
// continuing as one draft the earliest created keeps its id, stable key and
// creation time, and the others' aliases join it. A draft without
// assignments is not written. Throws the database's error.
void storeDay(const std::string& day, const std::vector<TaskGroupDraft>& drafts, Connection& connection,
              std::int64_t nowMs);

// As storeDay, except that the groups whose stored rows already are what
// the drafts would store keep them (episode row ids included) and only take
// the new derivation time; the others are deleted and written anew, in the
// order storeDay writes them. `bounds`, when given, holds the bounds of
// every block the drafts assign (else they are read from the day's blocks).
// The count of groups written.
std::size_t storeDayChanges(const std::string& day, const std::vector<TaskGroupDraft>& drafts,
                            Connection& connection, std::int64_t nowMs,
                            const TaskGroupBlockBoundsByID* bounds = nullptr);

}  // namespace TaskGroupStore
}  // namespace orlune
