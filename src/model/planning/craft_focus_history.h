#pragma once

#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_history.h"

namespace orlune {

class Connection;

// The focus evidence of the planner: every focus run of every finalized
// past day (a "past" day summary signed "final", before the target week)
// that still has its blocks, as one outcome carrying the day's meeting
// starts and one sample in the weekday and time-of-day bucket of its start.
struct CraftFocusHistory {
  std::vector<CraftFocusOutcome> outcomes;
  std::vector<CraftEvidenceSample> samples;

  bool operator==(const CraftFocusHistory&) const = default;

  // Days ascending, runs in order within a day; runs are cut exactly as
  // FocusRun::runs cuts the day's blocks. Reads the blocks before the week once,
  // from the index holding only the columns runs use. Runs inside the caller's
  // read; throws the database error.
  static CraftFocusHistory read(Connection& db, std::string_view targetWeekStart, const Calendar& calendar);
};

}  // namespace orlune
