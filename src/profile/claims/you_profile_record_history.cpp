#include "profile/claims/you_profile_record_history.h"

#include <algorithm>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "profile/engine/you_profile_days.h"

namespace orlune {

std::vector<YouProfileRecordHistory::Day> YouProfileRecordHistory::activeDays(
    const YouProfileRecordHistory& history) {
  std::vector<Day> active;
  for (const auto& day : history.days) {
    if (day.facts.activeMs > 0) active.push_back(day);
  }
  return active;
}

const std::vector<YouProfileRecordHistory::Day>& YouProfileRecordHistory::activeDays(
    const YouProfileRecordHistory& history, std::vector<Day>& scratch) {
  if (activeDayCount(history) == history.days.size()) return history.days;
  scratch = activeDays(history);
  return scratch;
}

std::size_t YouProfileRecordHistory::activeDayCount(const YouProfileRecordHistory& history) {
  return static_cast<std::size_t>(std::count_if(history.days.begin(), history.days.end(),
                                                [](const Day& day) { return day.facts.activeMs > 0; }));
}

std::optional<PeriodRange> YouProfileRecordHistory::activeDayRange(const YouProfileRecordHistory& history) {
  std::optional<PeriodRange> range;
  for (const auto& day : history.days) {
    if (day.facts.activeMs <= 0) continue;
    if (!range) range = PeriodRange{day.day, day.day};
    range->end = day.day;
  }
  return range;
}

std::optional<std::string> YouProfileRecordHistory::weekKey(std::string_view dayKey,
                                                            const Calendar& calendar) {
  return you_profile_engine::weekStartDay(dayKey, calendar);
}

std::optional<ISOWeekday> YouProfileRecordHistory::weekday(std::string_view dayKey,
                                                           const Calendar& calendar) {
  const auto start = dayStartMs(dayKey, calendar);
  if (!start) return std::nullopt;
  return isoWeekdayFromCalendarWeekday(calendar.components(*start).weekday);
}

std::vector<std::string> YouProfileRecordHistory::dayKeys(const std::vector<Day>& days) {
  std::vector<std::string> keys;
  keys.reserve(days.size());
  for (const auto& day : days) keys.push_back(day.day);
  return keys;
}

int YouProfileRecordHistory::weekCount(const Calendar& calendar, const YouProfileRecordHistory& history) {
  std::set<std::string> weeks;
  for (const auto& day : history.days) {
    if (day.facts.activeMs <= 0) continue;
    if (auto week = weekKey(day.day, calendar)) weeks.insert(std::move(*week));
  }
  return static_cast<int>(weeks.size());
}

std::vector<std::vector<ISOWeekday>> YouProfileRecordHistory::periodWeeks(
    const std::vector<std::string>& dayKeys, const Calendar& calendar) {
  if (dayKeys.empty()) return {};
  const auto [first, last] = std::minmax_element(dayKeys.begin(), dayKeys.end());
  std::set<std::string> weeks;
  for (const auto& key : dayKeys) {
    if (auto week = weekKey(key, calendar)) weeks.insert(std::move(*week));
  }
  std::vector<std::vector<ISOWeekday>> result;
  result.reserve(weeks.size());
  for (const auto& monday : weeks) {
    std::vector<ISOWeekday> kept;
    for (int offset = 0; offset < 7; ++offset) {
      const auto date = you_profile_engine::addingDays(monday, offset, calendar);
      if (!date) continue;
      if (*date >= *first && *date <= *last)
        kept.push_back(kAllISOWeekdays[static_cast<std::size_t>(offset)]);
    }
    result.push_back(std::move(kept));
  }
  return result;
}

double YouProfileRecordHistory::weekEquivalents(const std::vector<std::string>& dayKeys,
                                                const std::set<ISOWeekday>& scheduled,
                                                const Calendar& calendar) {
  double total = 0;
  for (const auto& week : periodWeeks(dayKeys, calendar)) {
    const auto scheduledKept =
        std::count_if(week.begin(), week.end(), [&](ISOWeekday day) { return scheduled.contains(day); });
    if (scheduledKept > 0) {
      total += static_cast<double>(scheduledKept) / static_cast<double>(scheduled.size());
    } else {
      total += static_cast<double>(week.size()) / 7.0;
    }
  }
  return total;
}

std::map<ISOWeekday, int> YouProfileRecordHistory::weekdayOccurrences(const std::vector<std::string>& dayKeys,
                                                                      const Calendar& calendar) {
  std::map<ISOWeekday, int> occurrences;
  for (const auto& week : periodWeeks(dayKeys, calendar)) {
    for (const auto day : week) ++occurrences[day];
  }
  return occurrences;
}

std::optional<std::int64_t> YouProfileRecordHistory::median(std::vector<std::int64_t> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

}  // namespace orlune
