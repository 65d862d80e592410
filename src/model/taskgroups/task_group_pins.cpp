#include "model/taskgroups/task_group_pins.h"

#include "database/sql/connection.h"

namespace orlune {

std::string_view rawValue(TaskGroupPinKind kind) {
  return kind == TaskGroupPinKind::merge ? "merge" : "split";
}

std::optional<TaskGroupPinKind> taskGroupPinKindFromRaw(std::string_view raw) {
  if (raw == "merge") return TaskGroupPinKind::merge;
  if (raw == "split") return TaskGroupPinKind::split;
  return std::nullopt;
}

namespace TaskGroupPins {

std::vector<TaskGroupPin> load(Connection& connection) {
  std::vector<TaskGroupPin> pins;
  connection.forEach("SELECT id, kind, left_alias, right_alias, created_ts\nFROM task_group_pins ORDER BY id",
                     {}, [&](const Row& row) {
                       const auto id = row.optionalInt64("id");
                       const auto kindText = row.optionalText("kind");
                       const auto left = row.optionalText("left_alias");
                       const auto right = row.optionalText("right_alias");
                       const auto created = row.optionalInt64("created_ts");
                       if (!id || !kindText || !left || !right || !created) return;
                       const auto kind = taskGroupPinKindFromRaw(*kindText);
                       if (!kind) return;
                       pins.push_back({*id, *kind, *left, *right, *created});
                     });
  return pins;
}

TaskGroupPinConstraints constraints(const std::vector<TaskGroupPin>& pins) {
  TaskGroupPinConstraints result;
  for (const TaskGroupPin& pin : pins) {
    const bool leftFirst = pin.leftAlias <= pin.rightAlias;
    TaskGroupConstraint constraint{leftFirst ? pin.leftAlias : pin.rightAlias,
                                   leftFirst ? pin.rightAlias : pin.leftAlias};
    (pin.kind == TaskGroupPinKind::merge ? result.merges : result.splits).insert(std::move(constraint));
  }
  return result;
}

}  // namespace TaskGroupPins
}  // namespace orlune
