#pragma once

#include <cstdint>
#include <functional>

#include "calendar/calendar_event_data.h"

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
};

}  // namespace orlune
