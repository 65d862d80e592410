#pragma once

#include <cstdint>
#include <optional>

#include "settings/working_schedule_save.h"
#include "settings/working_schedule_state.h"

namespace orlune {

class Calendar;
class Connection;

// The general settings: capture thresholds, notification switches and the
// working schedule.
struct Settings {
  int idleMinutes = 5;    // 1–30 after loading
  int mergeSeconds = 20;  // 5–60 after loading
  bool notifyRecap = true;
  bool notifyNudges = true;
  WorkingScheduleState workingSchedule = WorkingScheduleState::defaultState();
  bool operator==(const Settings&) const = default;

  static const Settings& defaults();

  // Reads every field inside the caller's access. Unusable stored values
  // fall back silently (threshold → default, switch → on, schedule →
  // fallback state); database failures are passed on.
  static Settings load(Connection& db);
};

// A working-schedule edit with the revision of the state the user edited.
struct WorkingScheduleChange {
  WorkingSchedule schedule;
  std::optional<std::int64_t> expectedRevision;
  bool operator==(const WorkingScheduleChange&) const = default;
};

// A partial change: absent fields leave their setting alone.
struct SettingsPatch {
  std::optional<double> idleMinutes;
  std::optional<double> mergeSeconds;
  std::optional<bool> notifyRecap;
  std::optional<bool> notifyNudges;
  std::optional<WorkingScheduleChange> workingSchedule;
  bool operator==(const SettingsPatch&) const = default;

  // Applies the present fields in order inside the caller's write
  // transaction (thresholds rounded half away from zero and clamped; a value
  // that is not finite is ignored) and returns the settings as a later load
  // would see them. The first failure is thrown and the transaction rolls
  // the whole patch back.
  Settings apply(Connection& db, const Calendar& calendar, const WorkingScheduleSaveContext& context) const;
};

// The stored minutes or seconds for a patched threshold value, or nullopt
// for a value that is not finite.
std::optional<std::int64_t> patchedThreshold(double value, int floor, int cap);

}  // namespace orlune
