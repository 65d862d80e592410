#pragma once

#include <cstdint>
#include <optional>

#include "calendar/calendar_capability.h"
#include "database/records/calendar_status.h"

namespace orlune {

// How far the stored calendar snapshot can be trusted, as one run left it.
struct CalendarTruthState {
  CalendarTruthStatus status = CalendarTruthStatus::off;
  std::optional<std::int64_t> generation;
  std::optional<std::int64_t> coveredStart;  // epoch ms
  std::optional<std::int64_t> coveredEnd;
  std::int64_t observedAt = 0;
  CalendarWriteQualification writeQualification;

  bool operator==(const CalendarTruthState&) const = default;
};

// Why a snapshot is asked for. Only background requests share runs.
enum class CalendarSnapshotRequest {
  background,
  finishValidation,
  preWriteValidation,
  postWriteReconciliation
};

// The snapshot window: 14 days on each side of the run's instant.
inline constexpr std::int64_t kCalendarSnapshotHalfWindowMs = 1'209'600'000;

}  // namespace orlune
