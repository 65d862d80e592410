#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/engine/you_profile_observation.h"
#include "settings/working_schedule.h"

namespace orlune {

// The working-time chapter: when a workday's first activity comes, and one
// weekday clearly longer than the other workdays. A workday has scheduled
// time and a recorded first activity.
namespace YouProfileWorkingTimeClaims {

// Active time of one weekday against the other days of a list.
struct WeekdayHours {
  ISOWeekday weekday = ISOWeekday::monday;
  std::int64_t weekdayMs = 0;  // lower median
  std::int64_t otherMs = 0;    // lower median
  int weekdayDays = 0;
  int otherDays = 0;
  bool operator==(const WeekdayHours&) const = default;
};

using Days = std::vector<YouProfileChapterClaimContext::Day>;

// The day start, then the longest weekday, each when made.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> dayStart(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> longestWeekday(const YouProfileChapterClaimContext& context);

// Scheduled time (expectedMs ≥ 1) and a recorded first activity.
bool isWorkday(const YouProfileChapterClaimContext::Day& day);
Days workdays(const Days& days);
// Lower median of the days' first activity minutes; nullopt for none.
std::optional<std::int64_t> medianStartMinute(const Days& days);
// Nullopt when no day, or no other day, falls on the weekday.
std::optional<WeekdayHours> weekdayHours(ISOWeekday weekday, const Days& days, const Calendar& calendar);
// The weekday with the largest median among those with 5 days and 5 other
// days (Monday first on ties).
std::optional<WeekdayHours> longestWeekdayHours(const Days& days, const Calendar& calendar);
// The weekday holds more than 15 minutes and more than a fifth over the
// other days.
bool clearlyLonger(const WeekdayHours& hours);

}  // namespace YouProfileWorkingTimeClaims
}  // namespace orlune
