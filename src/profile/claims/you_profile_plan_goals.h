#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_record_history.h"
#include "settings/working_schedule.h"

namespace orlune {

class Calendar;

// The goals of the plans chapter: workdays that reached the focus goal,
// finished weeks that stayed within the meeting cap, and workdays on which
// recording started before the scheduled start. Pure.
namespace YouProfilePlans {

using WorkingRanges = std::map<ISOWeekday, WorkingTimeRange>;

// How many of the looked-at days or weeks met the measure, how many were
// looked at, and the keys of the days involved (in order).
struct Attainment {
  int hits = 0;
  int total = 0;
  std::vector<std::string> dayKeys;
  bool operator==(const Attainment&) const = default;
};

// An active day on a scheduled weekday, with that weekday's working hours.
// The facts are the history's own: the day lives as long as the history.
struct ScheduledDay {
  std::string day;
  const YouProfileClaimChapterFacts* facts = nullptr;
  WorkingTimeRange range;
  bool operator==(const ScheduledDay&) const = default;
};

// The active days of the history whose weekday the schedule holds, in order.
std::vector<ScheduledDay> scheduledActiveDays(const YouProfileRecordHistory& history,
                                              const WorkingRanges& schedule, const Calendar& calendar);

// Scheduled active days since the goal was set whose long stretches of focus
// add up to the goal; nullopt for fewer than 3 such days or no goal time.
std::optional<Attainment> focusGoalDays(std::string_view setOnDay, const YouProfileRecordHistory& history,
                                        const WorkingRanges& schedule, const Calendar& calendar,
                                        double goalHours);

// Finished weeks since the cap was set (a week under way when it was set
// does not count) whose scheduled days were all recorded, and of them those
// whose recorded meetings stayed within the cap; `dayKeys` are the recorded
// days of the counted weeks. Nullopt when no week counted.
std::optional<Attainment> meetingCapWeeks(std::string_view setOnDay, std::string_view today,
                                          const YouProfileRecordHistory& history,
                                          const WorkingRanges& schedule, const Calendar& calendar,
                                          double capHours);

// Scheduled active days with a first activity, and those that began before
// the scheduled start; nullopt for fewer than 5 such days.
std::optional<Attainment> startedBeforeSchedule(const YouProfileRecordHistory& history,
                                                const WorkingRanges& schedule, const Calendar& calendar);

}  // namespace YouProfilePlans
}  // namespace orlune
