#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

// A new single event to be written as a calendar file of its own.
struct IcalendarNewEvent {
  std::string uid;
  std::string title;
  std::int64_t startMs = 0;  // whole seconds: the file keeps no more
  std::int64_t endMs = 0;
  bool free = false;  // TRANSP:TRANSPARENT rather than OPAQUE
  std::optional<std::string> url;
};

// The iCalendar text of the event (VCALENDAR with one VEVENT), its times in
// UTC; empty when it cannot be built.
std::string icalendarNewEventText(const IcalendarNewEvent& event);

}  // namespace orlune
