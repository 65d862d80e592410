#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "model/streams/period_range.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/engine/you_profile_claim_contributors.h"

namespace orlune {

class Connection;
struct YouProfileRecordingGap;

// What the day rollups recorded over the last 14 days, for the early
// synthesis before the profile can compare anything with the schedule.
struct YouProfileEarlyActivitySummary {
  PeriodRange range;  // first and last rollup summed
  int activeDayCount = 0;
  std::int64_t totalActiveMs = 0;
  std::int64_t deepWorkMs = 0;
  int focusRunCount = 0;
  YouProfileAnalytics::ModeSummary workModes;
  std::vector<YouProfileContributionDay> days;  // one per rollup, in day order
  bool operator==(const YouProfileEarlyActivitySummary&) const = default;

  // The day rollups with active time of the 14 days before `today` (today
  // itself left out); none without such a rollup or when `today` is no day
  // key. Runs inside the caller's read; throws the database error.
  static std::optional<YouProfileEarlyActivitySummary> load(std::string_view today, const Calendar& calendar,
                                                            Connection& database);
};

// Long calendar events over a stretch the recorder missed.
struct YouProfileRecordingGapContext {
  PeriodRange range;
  std::vector<std::string> calendarLabels;  // one or two titles
  bool operator==(const YouProfileRecordingGapContext&) const = default;

  // For each gap, in order, the titles of at most two active calendar events
  // that overlap it and are all-day or at least a day long (longest overlap
  // first); gaps without such a title are left out. Nothing is read without
  // gaps, and the list is empty unless calendar reading is on ("1"; a failed
  // read of that setting counts as off). Runs inside the caller's read;
  // throws the database error of the eras and the events.
  static std::vector<YouProfileRecordingGapContext> load(const std::vector<YouProfileRecordingGap>& gaps,
                                                         const Calendar& calendar, Connection& database);
};

// The title with space separators and tabs trimmed from both ends; line
// breaks stay. Pure.
std::string youProfileTrimmedCalendarLabel(std::string_view title);

}  // namespace orlune
