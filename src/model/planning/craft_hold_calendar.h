#pragma once

#include <string>

#include "calendar/calendar_hold.h"
#include "calendar/calendar_truth_state.h"

namespace orlune {

// What the schedule service asks of the user's calendar. Every call blocks
// the planning thread until the calendar has answered; none runs on the UI
// thread. The production adapter forwards to CalendarEventService and the
// calendar source; tests use FakeCraftHoldCalendar.
class CraftHoldCalendar {
 public:
  virtual ~CraftHoldCalendar() = default;

  // A snapshot taken for the request, with the state of the run that served it.
  virtual CalendarTruthState syncNow(CalendarSnapshotRequest request) = 0;
  // A hold prepared against a fresh ready, write-qualified snapshot; nothing
  // otherwise.
  virtual std::optional<CalendarPreparedHoldWrite> prepareHoldWrite(
      const CalendarHoldPreparationRequest& request) = 0;
  virtual CalendarHoldWriteOutcome writeHold(const CalendarPreparedHoldWrite& write) = 0;
  // Looks for the one event carrying the binding's marker.
  virtual CalendarHoldLocateOutcome locateHold(const CalendarMarkerBinding& binding) = 0;
  // Re-reads the event by its identifier and checks it against the binding.
  virtual CalendarHoldVerifyOutcome verifyHold(const std::string& eventIdentifier,
                                               const CalendarMarkerBinding& binding) = 0;
  // Whether calendar sync is switched on; a failed read counts as off.
  virtual bool calendarEnabled() = 0;
};

}  // namespace orlune
