#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/taskgroups/task_group_values.h"

namespace orlune {

class Connection;

enum class TaskGroupPinKind : std::uint8_t { merge, split };

// "merge" and "split"; any other text is no kind.
std::string_view rawValue(TaskGroupPinKind kind);
std::optional<TaskGroupPinKind> taskGroupPinKindFromRaw(std::string_view raw);

// A user's decision that the groups holding two aliases be joined or kept
// apart: one `task_group_pins` row.
struct TaskGroupPin {
  std::int64_t id = 0;
  TaskGroupPinKind kind = TaskGroupPinKind::merge;
  std::string leftAlias;
  std::string rightAlias;
  std::int64_t createdTs = 0;

  bool operator==(const TaskGroupPin&) const = default;
};

// The pins derivation respects, as two sets of (lesser, greater) alias pairs.
struct TaskGroupPinConstraints {
  std::set<TaskGroupConstraint> merges;
  std::set<TaskGroupConstraint> splits;

  bool operator==(const TaskGroupPinConstraints&) const = default;
};

namespace TaskGroupPins {

// Every well-formed pin row, by ascending id; rows with a NULL column or an
// unknown kind are skipped. Throws the database's error.
std::vector<TaskGroupPin> load(Connection& connection);

TaskGroupPinConstraints constraints(const std::vector<TaskGroupPin>& pins);

}  // namespace TaskGroupPins
}  // namespace orlune
