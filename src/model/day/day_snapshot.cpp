#include "model/day/day_snapshot.h"

#include <functional>

namespace orlune {

namespace {

using ResourceKind = DaySnapshot::ResourceRef::Kind;
using IdleGapKind = DaySnapshot::IdleGap::Kind;

constexpr ResourceKind kSnapshotResourceKinds[] = {ResourceKind::url,        ResourceKind::document,
                                                   ResourceKind::issue,      ResourceKind::pullRequest,
                                                   ResourceKind::repository, ResourceKind::app};
constexpr IdleGapKind kSnapshotIdleGapKinds[] = {IdleGapKind::unobserved, IdleGapKind::break_,
                                                 IdleGapKind::betweenBlocks};
constexpr WorkClass kSnapshotWorkClasses[] = {WorkClass::work, WorkClass::personal, WorkClass::unknown};

}  // namespace

std::string_view rawValue(DaySnapshot::ResourceRef::Kind kind) {
  switch (kind) {
    case ResourceKind::url:
      return "url";
    case ResourceKind::document:
      return "document";
    case ResourceKind::issue:
      return "issue";
    case ResourceKind::pullRequest:
      return "pullRequest";
    case ResourceKind::repository:
      return "repository";
    case ResourceKind::app:
      return "app";
  }
  return {};
}

std::optional<DaySnapshot::ResourceRef::Kind> resourceKindFromRawValue(std::string_view raw) {
  for (ResourceKind kind : kSnapshotResourceKinds) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::string_view rawValue(DaySnapshot::IdleGap::Kind kind) {
  switch (kind) {
    case IdleGapKind::unobserved:
      return "unobserved";
    case IdleGapKind::break_:
      return "break";
    case IdleGapKind::betweenBlocks:
      return "betweenBlocks";
  }
  return {};
}

std::optional<DaySnapshot::IdleGap::Kind> idleGapKindFromRawValue(std::string_view raw) {
  for (IdleGapKind kind : kSnapshotIdleGapKinds) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::string_view workClassRawValue(WorkClass workClass) {
  switch (workClass) {
    case WorkClass::work:
      return "work";
    case WorkClass::personal:
      return "personal";
    case WorkClass::unknown:
      return "unknown";
  }
  return {};
}

std::optional<WorkClass> workClassFromRawValue(std::string_view raw) {
  for (WorkClass workClass : kSnapshotWorkClasses) {
    if (workClassRawValue(workClass) == raw) return workClass;
  }
  return std::nullopt;
}

std::size_t DaySnapshotResourceHash::operator()(const DaySnapshot::ResourceRef& ref) const {
  const std::size_t valueHash = std::hash<std::string>{}(ref.value);
  return valueHash ^
         (static_cast<std::size_t>(ref.kind) + 0x9e3779b97f4a7c15ULL + (valueHash << 6) + (valueHash >> 2));
}

}  // namespace orlune
