#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/daily_facts/you_profile_meeting_size.h"
#include "profile/engine/insight_direction.h"
#include "profile/engine/you_profile_observation.h"
#include "settings/working_schedule.h"

namespace orlune {

// The meetings claims: recorded meeting time a week, the size of calendar
// meeting that takes most time, one weekday clearly busier with meetings,
// and focus on busy meeting days against clear days.
namespace YouProfileMeetingsClaims {

using Days = std::vector<YouProfileChapterClaimContext::Day>;

// Recorded meeting time of one weekday against the other days of a list.
struct WeekdayMeetings {
  ISOWeekday weekday = ISOWeekday::monday;
  std::int64_t weekdayMs = 0;  // lower median
  std::int64_t otherMs = 0;    // lower median
  int weekdayDays = 0;
  int otherDays = 0;
  bool operator==(const WeekdayMeetings&) const = default;
};

struct LeadingSize {
  YouProfileMeetingSize size = YouProfileMeetingSize::oneOnOne;
  double share = 0;
  bool operator==(const LeadingSize&) const = default;
};

// Lower-median focus of busy (2 h of meetings or more) and clear (under
// 30 minutes) days.
struct DayFocus {
  std::int64_t busyMs = 0;
  std::int64_t clearMs = 0;
  int busyDays = 0;
  int clearDays = 0;
  bool operator==(const DayFocus&) const = default;
};

// Meeting time, meeting kind, busiest weekday, meeting-day focus, each when made.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> meetingTime(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> meetingKind(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> busiestWeekday(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> meetingDayFocus(const YouProfileChapterClaimContext& context);

// Days with scheduled time (expectedMs above 0).
Days scheduledDays(const Days& days);
// Days whose calendar was read.
Days calendarDays(const Days& days);
// The mean recorded meeting time of the days, stretched over the larger of
// their count and `factCount`, spread over `weekCount` weeks; nullopt for
// no day or fewer than 1 week.
std::optional<std::int64_t> weeklyMeetingMs(const Days& days, int factCount, int weekCount);
// Nullopt under an hour of calendar meetings; equal totals keep the
// smaller size class.
std::optional<LeadingSize> leadingSize(const Days& days);
std::optional<WeekdayMeetings> weekdayMeetings(ISOWeekday weekday, const Days& days,
                                               const Calendar& calendar);
std::optional<WeekdayMeetings> busiestWeekdayMeetings(const Days& days, const Calendar& calendar);
// Nullopt with fewer than `minimum` busy or clear days.
std::optional<DayFocus> dayFocus(const Days& days, int minimum);
// The direction of a clear difference of `value` over `baseline` (baseline
// at least 1, more than 15 minutes and more than a fifth apart).
std::optional<InsightDirection> clearDifference(std::int64_t value, std::int64_t baseline);
bool dayFocusAgrees(const std::optional<DayFocus>& focus, InsightDirection olderDirection);

}  // namespace YouProfileMeetingsClaims
}  // namespace orlune
