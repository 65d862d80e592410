#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"

namespace orlune {

// The week arithmetic of the stream profiles. Weekdays are numbered 1
// (Sunday) to 7 (Saturday).
namespace ProfileWeek {

// One week, one hour, the decay per whole week of age and the age after
// which a stream without newer evidence is dormant (28 days).
inline constexpr std::int64_t kWeekMs = 604'800'000;
inline constexpr std::int64_t kHourMs = 3'600'000;
inline constexpr double kWeeklyDecay = 0.84;
inline constexpr std::int64_t kDormancyMs = 2'419'200'000;

// The first day of the week of the process's locale (ICU); Sunday when the
// locale says nothing.
int localeFirstWeekday();

// The slot of an instant: local hour + 24 × ((weekday − firstWeekday + 7)
// mod 7), 0–167.
int hourOfWeek(std::int64_t epochMs, const Calendar& calendar, int firstWeekday);

// "%04d-W%02d": the ISO-8601 week-numbering year and week of the instant's
// local date (weeks start on Monday; week 1 holds the year's first Thursday).
std::string weekKey(std::int64_t epochMs, const Calendar& calendar);

// The number of the quarter hour holding the instant (floor division):
// instants of one quarter hour share their hour of the week.
std::int64_t quarterHourOf(std::int64_t epochMs);

// Whole weeks from `from` to `to`, 0 when `to` is earlier.
std::int64_t wholeWeeks(std::int64_t from, std::int64_t to);

// Hours of the span [start, end] (none when end < start) decayed by whole
// weeks of its start's age at `now`.
double decayedHours(std::int64_t start, std::int64_t end, std::int64_t now);

}  // namespace ProfileWeek
}  // namespace orlune
