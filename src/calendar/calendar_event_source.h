#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "calendar/calendar_event_data.h"
#include "calendar/calendar_hold.h"

namespace orlune {

// The system's reader of the user's calendars, as the event service uses it.
// Each operation calls its completion exactly once, on any thread.
class CalendarEventSource {
 public:
  virtual ~CalendarEventSource() = default;

  // Asks for full access, which may ask the user; true when granted.
  virtual void requestAccess(std::function<void(bool granted)> done) = 0;
  // True when full access is held; never asks the user.
  virtual void ensureAccess(std::function<void(bool held)> done) = 0;
  // The events of [startMs, endMs] (epoch ms).
  virtual void fetchEvents(std::int64_t startMs, std::int64_t endMs,
                           std::function<void(CalendarFetchOutcome)> done) = 0;

  // Chooses and checks the calendar a hold would go to; nothing when the
  // hold cannot be written there (no access, an empty span, no writable or
  // no write-qualified default calendar).
  virtual void prepareHoldWrite(CalendarHoldPreparationRequest request,
                                std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) = 0;
  // Writes a prepared hold as a new event carrying its marker.
  virtual void writeHold(CalendarPreparedHoldWrite write,
                         std::function<void(CalendarHoldWriteOutcome)> done) = 0;
  // Finds the one event that carries the binding's marker exactly where the
  // binding says; a moved or copied hold is a conflict.
  virtual void locateHold(CalendarMarkerBinding binding,
                          std::function<void(CalendarHoldLocateOutcome)> done) = 0;
  // Checks the event with this identifier against the binding again.
  virtual void verifyHold(std::string eventIdentifier, CalendarMarkerBinding binding,
                          std::function<void(CalendarHoldVerifyOutcome)> done) = 0;
  // Ends the calendar read under way at once and fails every later one, so
  // nothing waits on the calendars while the app quits. Any thread; returns
  // at once.
  virtual void cancel() {}
};

}  // namespace orlune
