#pragma once

// The example person's days, second by second: when they arrive, which
// meetings they join, when they eat, and the stretches of work between,
// each a walk through one project's windows with the odd look at chat.
// Pure: the same shape gives the same plan.

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "example_cast.h"

namespace orlune::example {

struct ExampleHistoryShape {
  // The first day, a Monday.
  int firstYear = 2025;
  int firstMonth = 2;
  int firstDay = 3;
  // Calendar days from the first Monday, weekends included; the last one
  // ends at lastDayEndMinute (the "now" of the pictures).
  int days = 39;
  int lastDayEndMinute = 15 * 60 + 42;
  std::string zone = "Europe/Berlin";
  std::uint64_t seed = 20'250'203;
  bool operator==(const ExampleHistoryShape&) const = default;

  // One short morning: for the test that builds it twice.
  static ExampleHistoryShape shortMorning() {
    ExampleHistoryShape shape;
    shape.days = 1;
    shape.lastDayEndMinute = 9 * 60 + 50;
    return shape;
  }
};

// A span of the day with one thing in front.
struct ExampleStep {
  enum class Kind {
    front,  // the window is in front and the person is at it
    away,   // the person has left; the screen locks after a while
  };
  Kind kind = Kind::front;
  std::int64_t start = 0;  // epoch ms, whole seconds
  std::int64_t end = 0;
  ExampleWindow window;  // for `away`, what stays on screen
  ExampleActivity activity = ExampleActivity::reading;
  bool zoomMeetingOpen = false;  // a Zoom meeting runs, in front or not
  bool copies = false;           // something is copied out of the window
  bool operator==(const ExampleStep&) const = default;
};

struct ExampleDayPlan {
  int dayOffset = 0;               // from the first Monday
  std::string day;                 // the day key
  std::vector<ExampleStep> steps;  // in time order, end to start
  bool operator==(const ExampleDayPlan&) const = default;
};

// A meeting's occurrence on one day.
struct ExampleOccurrence {
  const ExampleMeeting* meeting = nullptr;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// The calendar of the shape's zone.
Calendar exampleCalendar(const ExampleHistoryShape& shape);
// Midnight of a day (offset from the first Monday), local time.
std::int64_t exampleDayStart(const ExampleHistoryShape& shape, const Calendar& calendar, int dayOffset);
// The meetings of one day, by start.
std::vector<ExampleOccurrence> exampleOccurrences(const ExampleHistoryShape& shape, const Calendar& calendar,
                                                  const std::vector<ExampleMeeting>& meetings, int dayOffset);
// Every working day of the shape, in order (weekends have no plan).
std::vector<ExampleDayPlan> planExampleDays(const ExampleHistoryShape& shape,
                                            const std::vector<ExampleMeeting>& meetings);

}  // namespace orlune::example
