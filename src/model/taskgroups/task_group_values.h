#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// One recorded block of the day with what grouping needs of its thing and
// its work stream. Instants are epoch milliseconds.
struct TaskGroupObservation {
  std::int64_t blockID = 0;
  std::string day;  // the block's day key
  std::int64_t start = 0;
  std::int64_t end = 0;  // end >= start
  std::string bundleID;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;  // carried along, never read by grouping
  std::optional<std::string> documentPath;
  std::optional<std::string> siteDomain;
  std::optional<std::string> identityKey;  // "repo:…", "file:…", "site:…"
  std::vector<std::string> thingAnchors;
  std::optional<std::string> thingProjectRoot;
  std::optional<std::int64_t> resolvedStreamID;

  bool operator==(const TaskGroupObservation&) const = default;
};

// The tuning values of one derivation.
struct TaskGroupConfiguration {
  std::int64_t hardGapMs = 1'200'000;
  std::int64_t minEpisodeSpanMs = 180'000;
  double titleOverlapThreshold = 0.45;
  std::int64_t titleJoinMaxGapMs = 14'400'000;
  std::int64_t spanCapMs = 14'400'000;
  double relatedTitleMargin = 0.15;
  std::int64_t interruptionMinActiveMs = 180'000;

  bool operator==(const TaskGroupConfiguration&) const = default;

  // The values every day is derived with.
  static TaskGroupConfiguration standard() { return {}; }
};

// One pinned pair of block aliases, left < right in string order.
struct TaskGroupConstraint {
  std::string left;
  std::string right;

  bool operator==(const TaskGroupConstraint&) const = default;
  auto operator<=>(const TaskGroupConstraint&) const = default;
};

// How a block came to its group.
enum class TaskGroupJoinMethod : std::uint8_t {
  contentKey,
  coalesced,
  exactIdentity,
  taskAnchor,
  titleOverlap,
  projectFeeder,
  pinMerge,
};

// Why an output episode begins.
enum class TaskGroupBoundaryReason : std::uint8_t {
  startOfDay,
  contentChange,
  hardGap,
  scopeConflict,
  spanCap,
  pinSplit,
  linkedReturn,
};

// "content-key", "coalesced", … and back; unknown text gives none.
std::string_view rawValue(TaskGroupJoinMethod method);
std::optional<TaskGroupJoinMethod> taskGroupJoinMethodFromRaw(std::string_view raw);
// "start-of-day", "content-change", … and back; unknown text gives none.
std::string_view rawValue(TaskGroupBoundaryReason reason);
std::optional<TaskGroupBoundaryReason> taskGroupBoundaryReasonFromRaw(std::string_view raw);

// One block's place in its group.
struct TaskGroupAssignment {
  std::int64_t blockID = 0;
  std::int64_t episodeIndex = 0;
  TaskGroupJoinMethod joinMethod = TaskGroupJoinMethod::contentKey;
  // Present on the first block (in time order) of each episode only.
  std::optional<TaskGroupBoundaryReason> boundaryReason;

  bool operator==(const TaskGroupAssignment&) const = default;
};

// One task group of the day as derivation proposes it.
struct TaskGroupDraft {
  std::string proposedStableKey;     // the alias of the smallest block id
  std::vector<std::string> aliases;  // ascending string order
  std::string day;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t activeMs = 0;
  std::vector<TaskGroupAssignment> assignments;  // (start, end, blockID) order

  bool operator==(const TaskGroupDraft&) const = default;
};

// Why a derivation refused its input.
enum class TaskGroupsErrorKind : std::uint8_t {
  duplicateBlockID,
  invalidInterval,
  atomicSpanExceedsCap,
  mixedDays,
};

struct TaskGroupsError {
  TaskGroupsErrorKind kind = TaskGroupsErrorKind::mixedDays;
  std::optional<std::int64_t> blockID;  // absent for mixedDays

  bool operator==(const TaskGroupsError&) const = default;
};

// The name of the error's case, for log lines.
std::string_view taskGroupsErrorName(TaskGroupsErrorKind kind);

class TaskGroupsFailure : public std::exception {
 public:
  explicit TaskGroupsFailure(TaskGroupsError error) : error_(error) {}
  const TaskGroupsError& error() const noexcept { return error_; }
  const char* what() const noexcept override;

 private:
  TaskGroupsError error_;
};

namespace TaskGroups {

// "task:" + day + ":block:" + the id in decimal: task:2025-03-04:block:412.
std::string blockAlias(std::string_view day, std::int64_t blockID);

}  // namespace TaskGroups
}  // namespace orlune

template <>
struct std::hash<orlune::TaskGroupConstraint> {
  std::size_t operator()(const orlune::TaskGroupConstraint& constraint) const noexcept {
    const std::size_t left = std::hash<std::string>{}(constraint.left);
    return left ^
           (std::hash<std::string>{}(constraint.right) + 0x9e3779b97f4a7c15ULL + (left << 6) + (left >> 2));
  }
};
