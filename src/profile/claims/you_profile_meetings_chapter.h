#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/daily_facts/you_profile_meeting_size.h"
#include "profile/source/you_profile_meeting_people.h"
#include "settings/working_schedule.h"

namespace orlune {

// The records behind the meetings chapter's record lines and week strip:
// recorded meeting time, what the calendar held, the people met most, when
// meetings fall, and focus on busy against clear days. Each needs at least
// 5 active days. Pure.
namespace YouProfileMeetingsChapter {

using HistoryDays = YouProfileRecordDays;
using HalfHourGrid = std::array<std::array<std::int64_t, 48>, 7>;  // Monday first

// Recorded meeting time a week.
struct MeetingTime {
  std::vector<std::string> days;
  int weeks = 0;
  std::int64_t perWeekMs = 0;
  std::int64_t meetingsPerWeek = 0;  // at least 1
  bool operator==(const MeetingTime&) const = default;
};

struct SizeTime {
  YouProfileMeetingSize size = YouProfileMeetingSize::oneOnOne;
  std::int64_t ms = 0;
  bool operator==(const SizeTime&) const = default;
};

// What the calendar held over the days it was read.
struct Breakdown {
  std::vector<std::string> days;
  int weeks = 0;
  std::int64_t perWeekMs = 0;
  std::vector<SizeTime> perWeekBySize;  // sizes with time, in size order
  std::int64_t totalMs = 0;
  std::int64_t recurringMs = 0;
  std::int64_t organizerKnownMs = 0;
  std::int64_t setUpByYouMs = 0;
  std::int64_t videoMs = 0;
  std::int64_t recordedMeetingCount = 0;
  bool operator==(const Breakdown&) const = default;
};

// The meeting time with one person over the evidence period, as the meeting
// people are loaded.
using PersonTime = YouProfileMeetingPersonTime;

struct PersonWeekTime {
  std::string name;
  std::int64_t perWeekMs = 0;
  bool operator==(const PersonWeekTime&) const = default;
};

struct People {
  std::vector<std::string> days;
  int weeks = 0;
  std::vector<PersonWeekTime> people;  // at most three, most time first
  std::int64_t recordedMeetingCount = 0;
  bool operator==(const People&) const = default;
};

enum class PartOfDay { morning = 0, afternoon = 1, evening = 2 };
inline constexpr std::array<PartOfDay, 3> kAllPartsOfDay = {PartOfDay::morning, PartOfDay::afternoon,
                                                            PartOfDay::evening};
// nullopt for 3 or more (and for negative values).
std::optional<PartOfDay> partOfDayFromRawValue(int rawValue);

struct Timing {
  std::vector<std::string> days;
  std::vector<ISOWeekday> weekdays;  // one or two, Monday first; or none
  std::optional<PartOfDay> partOfDay;
  ISOWeekday busiestWeekday = ISOWeekday::monday;
  bool operator==(const Timing&) const = default;
};

struct WeekStrip {
  PeriodRange period;
  HalfHourGrid perWeekByWeekday{};  // recorded meeting ms a week per half hour
  int firstHalfHour = 0;
  int lastHalfHour = 0;
  bool operator==(const WeekStrip&) const = default;
};

struct BusyAndClearDays {
  std::vector<std::string> days;  // busy and clear days, ascending
  int busyDays = 0;
  std::int64_t busyFocusMs = 0;
  int clearDays = 0;
  std::int64_t clearFocusMs = 0;
  bool operator==(const BusyAndClearDays&) const = default;
};

std::optional<MeetingTime> meetingTime(const YouProfileRecordHistory& history,
                                       const std::set<ISOWeekday>& scheduled, const Calendar& calendar);
std::optional<Breakdown> breakdown(const YouProfileRecordHistory& history,
                                   const std::set<ISOWeekday>& scheduled, const Calendar& calendar);
std::optional<People> people(const YouProfileRecordHistory& history, const std::vector<PersonTime>& people,
                             const std::set<ISOWeekday>& scheduled, const Calendar& calendar);
std::optional<Timing> timing(const YouProfileRecordHistory& history, const Calendar& calendar);
std::optional<WeekStrip> weekStrip(const YouProfileRecordHistory& history, const Calendar& calendar);
std::optional<BusyAndClearDays> busyAndClearDays(const YouProfileRecordHistory& history,
                                                 const std::set<ISOWeekday>& scheduled,
                                                 const Calendar& calendar);
// Recorded meeting ms per weekday and half hour; days without a weekday are
// skipped, entries past the 48th ignored.
HalfHourGrid weekdayHalfHourMs(const HistoryDays& days, const Calendar& calendar);

}  // namespace YouProfileMeetingsChapter
}  // namespace orlune
