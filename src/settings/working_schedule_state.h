#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/working_schedule.h"

namespace orlune {

// A working schedule with the revision that schedule-dependent evidence is
// compatible with, and where it came from.
struct WorkingScheduleState {
  enum class Source { defaultValue, userDefined, invalidFallback };

  WorkingSchedule schedule;
  std::optional<std::int64_t> evidenceCompatibleRevision;  // absent in the fallback state
  Source source = Source::defaultValue;
  bool operator==(const WorkingScheduleState&) const = default;

  // Default hours, revision 0, nothing stored.
  static const WorkingScheduleState& defaultState();
  // Default hours, no revision: the stored value is unusable.
  static const WorkingScheduleState& fallbackState();

  // The state of a stored `workingSchedule` text: absent → defaultState; a
  // record that does not decode, has schema version other than 1, a
  // negative revision or an invalid schedule → fallbackState; otherwise the
  // record's schedule and revision, user-defined. Never fails.
  static WorkingScheduleState decode(const std::optional<std::string>& storedText);
};

// The "semantic_revision" still readable from stored text, even from a record
// that decode rejects: a non-negative number in a non-empty JSON object
// (fractions truncated toward zero); anything else → nullopt. Never fails.
std::optional<std::int64_t> storedScheduleRevision(const std::optional<std::string>& storedText);

}  // namespace orlune
