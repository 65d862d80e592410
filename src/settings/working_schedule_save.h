#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/coded_error.h"
#include "settings/working_schedule_state.h"

namespace orlune {

class Calendar;
class Clock;
class Connection;

enum class WorkingScheduleStoreError {
  superseded,        // the expected revision is not the stored one
  revisionOverflow,  // the next revision would pass the largest 64-bit value
  encodingFailed,    // the encoded record is not UTF-8 text
};
using WorkingScheduleStoreFailure = CodedError<WorkingScheduleStoreError>;

// Re-derives (or marks unavailable) the You profile's stored day facts under
// the schedule revision now stored, inside the caller's write transaction:
// (now in epoch milliseconds, calendar, first-time-zone repair flag, db).
// The You-profile daily facts supply it; it throws database failures.
using ScheduleRevisionApplier =
    std::function<void(std::int64_t nowMs, const Calendar& calendar, bool firstZoneRepair, Connection& db)>;

// What a schedule save needs besides its arguments.
struct WorkingScheduleSaveContext {
  const Clock* clock = nullptr;  // "now" of the save, whole epoch milliseconds
  ScheduleRevisionApplier applyScheduleRevision;
};

// Saves `schedule` as the next revision, inside the caller's write
// transaction. `expectedRevision` is the revision of the state the editor
// showed: absent only when nothing usable is stored. Validates first, then
// refuses a stale revision (superseded), stores the record, re-derives the
// You-profile day facts and makes the planning evidence stale. Any failure
// is thrown and the caller's transaction rolls everything back.
WorkingScheduleState saveWorkingSchedule(const WorkingSchedule& schedule,
                                         std::optional<std::int64_t> expectedRevision,
                                         const Calendar& calendar, Connection& db,
                                         const WorkingScheduleSaveContext& context);

}  // namespace orlune
