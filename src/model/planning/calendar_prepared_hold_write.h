#pragma once

#include <cstdint>
#include <string>

namespace orlune {

// The marker a hold write places in its calendar event, and where the event
// goes: the nonce (a lower-case UUID text), the calendar and its source, and
// the event's interval in epoch milliseconds.
struct CalendarMarkerBinding {
  std::string nonce;
  std::string calendarID;
  std::string sourceID;
  std::int64_t start = 0;
  std::int64_t end = 0;

  bool operator==(const CalendarMarkerBinding&) const = default;
};

// What the drain writes for one claimed hold.
struct CalendarPreparedHoldWrite {
  std::string title;
  CalendarMarkerBinding binding;

  bool operator==(const CalendarPreparedHoldWrite&) const = default;
};

}  // namespace orlune
