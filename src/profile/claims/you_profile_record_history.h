#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/claims/you_profile_claim_chapter_facts.h"
#include "settings/working_schedule.h"

namespace orlune {

class Calendar;

// The per-day chapter material of the You profile, one entry per stored day
// in ascending day order, and the measures the chapters share: active days,
// their weeks (Monday-start), week equivalents and the lower median. Pure.
struct YouProfileRecordHistory {
  struct Day {
    std::string day;
    YouProfileClaimChapterFacts facts;
    bool operator==(const Day&) const = default;
  };

  std::vector<Day> days;
  bool operator==(const YouProfileRecordHistory&) const = default;

  // The days whose active time is above 0, in their order.
  static std::vector<Day> activeDays(const YouProfileRecordHistory& history);
  // The same days without copying them when every day is active (the usual
  // case): `history.days` itself; else the active days copied into
  // `scratch`. The result lives as long as both.
  static const std::vector<Day>& activeDays(const YouProfileRecordHistory& history,
                                            std::vector<Day>& scratch);
  // How many days are active.
  static std::size_t activeDayCount(const YouProfileRecordHistory& history);
  // The first and the last active day; nullopt when none is active.
  static std::optional<PeriodRange> activeDayRange(const YouProfileRecordHistory& history);
  // Distinct weeks among the active days.
  static int weekCount(const Calendar& calendar, const YouProfileRecordHistory& history);
  // For each distinct week holding one of the keys, its weekdays (Monday
  // first) that lie inside the period of the keys; weeks in no fixed order.
  static std::vector<std::vector<ISOWeekday>> periodWeeks(const std::vector<std::string>& dayKeys,
                                                          const Calendar& calendar);
  // The recorded period in weeks: a week counts its scheduled weekdays inside
  // the period over all scheduled weekdays, or (none scheduled) its weekdays
  // inside the period over 7.
  static double weekEquivalents(const std::vector<std::string>& dayKeys,
                                const std::set<ISOWeekday>& scheduled, const Calendar& calendar);
  // For each weekday, the number of weeks in which it lies inside the period;
  // weekdays never inside are absent.
  static std::map<ISOWeekday, int> weekdayOccurrences(const std::vector<std::string>& dayKeys,
                                                      const Calendar& calendar);
  // The lower median: the element at (count − 1) / 2 of the ascending sort;
  // nullopt for no value.
  static std::optional<std::int64_t> median(std::vector<std::int64_t> values);

  // The day key of the Monday of the day's week; nullopt when the key does
  // not parse or cannot be moved.
  static std::optional<std::string> weekKey(std::string_view dayKey, const Calendar& calendar);
  // The ISO weekday of a day key in the calendar; nullopt when it does not
  // parse.
  static std::optional<ISOWeekday> weekday(std::string_view dayKey, const Calendar& calendar);
  // The keys of the days, in their order.
  static std::vector<std::string> dayKeys(const std::vector<Day>& days);
};

}  // namespace orlune
