#include "model/taskgroups/task_group_values.h"

#include <array>
#include <utility>

namespace orlune {

namespace {

constexpr std::array<std::pair<TaskGroupJoinMethod, std::string_view>, 7> kJoinMethodTexts{{
    {TaskGroupJoinMethod::contentKey, "content-key"},
    {TaskGroupJoinMethod::coalesced, "coalesced"},
    {TaskGroupJoinMethod::exactIdentity, "exact-identity"},
    {TaskGroupJoinMethod::taskAnchor, "task-anchor"},
    {TaskGroupJoinMethod::titleOverlap, "title-overlap"},
    {TaskGroupJoinMethod::projectFeeder, "project-feeder"},
    {TaskGroupJoinMethod::pinMerge, "pin-merge"},
}};

constexpr std::array<std::pair<TaskGroupBoundaryReason, std::string_view>, 7> kBoundaryReasonTexts{{
    {TaskGroupBoundaryReason::startOfDay, "start-of-day"},
    {TaskGroupBoundaryReason::contentChange, "content-change"},
    {TaskGroupBoundaryReason::hardGap, "hard-gap"},
    {TaskGroupBoundaryReason::scopeConflict, "scope-conflict"},
    {TaskGroupBoundaryReason::spanCap, "span-cap"},
    {TaskGroupBoundaryReason::pinSplit, "pin-split"},
    {TaskGroupBoundaryReason::linkedReturn, "linked-return"},
}};

}  // namespace

std::string_view rawValue(TaskGroupJoinMethod method) {
  for (const auto& [value, text] : kJoinMethodTexts) {
    if (value == method) return text;
  }
  return {};
}

std::optional<TaskGroupJoinMethod> taskGroupJoinMethodFromRaw(std::string_view raw) {
  for (const auto& [value, text] : kJoinMethodTexts) {
    if (text == raw) return value;
  }
  return std::nullopt;
}

std::string_view rawValue(TaskGroupBoundaryReason reason) {
  for (const auto& [value, text] : kBoundaryReasonTexts) {
    if (value == reason) return text;
  }
  return {};
}

std::optional<TaskGroupBoundaryReason> taskGroupBoundaryReasonFromRaw(std::string_view raw) {
  for (const auto& [value, text] : kBoundaryReasonTexts) {
    if (text == raw) return value;
  }
  return std::nullopt;
}

std::string_view taskGroupsErrorName(TaskGroupsErrorKind kind) {
  switch (kind) {
    case TaskGroupsErrorKind::duplicateBlockID:
      return "duplicateBlockID";
    case TaskGroupsErrorKind::invalidInterval:
      return "invalidInterval";
    case TaskGroupsErrorKind::atomicSpanExceedsCap:
      return "atomicSpanExceedsCap";
    case TaskGroupsErrorKind::mixedDays:
      return "mixedDays";
  }
  return "unknown";
}

const char* TaskGroupsFailure::what() const noexcept { return taskGroupsErrorName(error_.kind).data(); }

namespace TaskGroups {

std::string blockAlias(std::string_view day, std::int64_t blockID) {
  std::string alias = "task:";
  alias.append(day);
  alias.append(":block:");
  alias.append(std::to_string(blockID));
  return alias;
}

}  // namespace TaskGroups
}  // namespace orlune
