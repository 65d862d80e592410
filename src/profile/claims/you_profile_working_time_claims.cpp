#include "profile/claims/you_profile_working_time_claims.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "profile/claims/you_profile_chapter_claim_shape.h"
#include "profile/claims/you_profile_record_history.h"

namespace orlune::YouProfileWorkingTimeClaims {

namespace shape = you_profile_chapter_claims;

bool isWorkday(const YouProfileChapterClaimContext::Day& day) {
  return day.fact->expectedMs && *day.fact->expectedMs >= 1 && day.chapter->firstActivityMinute.has_value();
}

Days workdays(const Days& days) {
  Days kept;
  for (const auto& day : days) {
    if (isWorkday(day)) kept.push_back(day);
  }
  return kept;
}

std::optional<std::int64_t> medianStartMinute(const Days& days) {
  std::vector<std::int64_t> minutes;
  for (const auto& day : days) {
    if (day.chapter->firstActivityMinute) minutes.push_back(*day.chapter->firstActivityMinute);
  }
  return YouProfileRecordHistory::median(std::move(minutes));
}

std::optional<WeekdayHours> weekdayHours(ISOWeekday weekday, const Days& days, const Calendar& calendar) {
  std::vector<std::int64_t> onWeekday;
  std::vector<std::int64_t> others;
  for (const auto& day : days) {
    const auto dayWeekday = YouProfileRecordHistory::weekday(day.fact->day, calendar);
    if (!dayWeekday) continue;
    (*dayWeekday == weekday ? onWeekday : others).push_back(day.chapter->activeMs);
  }
  if (onWeekday.empty() || others.empty()) return std::nullopt;
  WeekdayHours hours;
  hours.weekday = weekday;
  hours.weekdayDays = static_cast<int>(onWeekday.size());
  hours.otherDays = static_cast<int>(others.size());
  hours.weekdayMs = *YouProfileRecordHistory::median(std::move(onWeekday));
  hours.otherMs = *YouProfileRecordHistory::median(std::move(others));
  return hours;
}

std::optional<WeekdayHours> longestWeekdayHours(const Days& days, const Calendar& calendar) {
  std::optional<WeekdayHours> longest;
  for (const auto weekday : kAllISOWeekdays) {
    auto hours = weekdayHours(weekday, days, calendar);
    if (!hours || hours->weekdayDays < 5 || hours->otherDays < 5) continue;
    if (!longest || hours->weekdayMs > longest->weekdayMs) longest = std::move(hours);
  }
  return longest;
}

bool clearlyLonger(const WeekdayHours& hours) {
  if (hours.otherMs < 1) return false;
  const double difference = static_cast<double>(hours.weekdayMs) - static_cast<double>(hours.otherMs);
  return std::fabs(difference) > 900'000.0 &&
         std::fabs(difference / static_cast<double>(hours.otherMs)) > 0.2 && difference >= 0;
}

std::optional<YouProfileObservation> dayStart(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::filteredDayLists(shape::dayLists(context), isWorkday);
  const auto olderMinute = medianStartMinute(lists.older);
  const auto newerMinute = medianStartMinute(lists.newer);
  const auto bothMinute = medianStartMinute(lists.both());
  const auto recentMinute = medianStartMinute(lists.recent);
  const int recentCount = static_cast<int>(lists.recent.size());

  if (lists.older.size() >= 5 && lists.newer.size() >= 5 && olderMinute && newerMinute &&
      std::llabs(*olderMinute - *newerMinute) <= 30 && bothMinute) {
    const int start = static_cast<int>(*bothMinute);
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recentCount >= 5 && recentMinute) {
      measurement =
          YouProfileWindowMeasurement{YouProfileWindowMeasurement::DayStart{static_cast<int>(*recentMinute)}};
      held = std::llabs(*recentMinute - *bothMinute) <= 30;
    }
    auto observation = shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        shape::ClaimFrame{"workingTime.dayStart", YouProfileSectionID::workingTime,
                          YouProfileObservationFinding{YouProfileDayStart{start}},
                          "When each workday's first recorded activity came, older half against newer half",
                          YouProfileCalculation::consistentAcrossHalves, 85},
        shape::windowVariant(context, recentCount, std::move(measurement), held));
    if (observation) return observation;
  }

  if (recentCount < 3 || !recentMinute) return std::nullopt;
  return shape::recentObservation(
      context, lists.recent,
      shape::ClaimFrame{"workingTime.dayStart", YouProfileSectionID::workingTime,
                        YouProfileObservationFinding{YouProfileDayStart{static_cast<int>(*recentMinute)}},
                        "When each workday's first recorded activity came over the last two weeks",
                        YouProfileCalculation::consistentAcrossHalves, 85});
}

std::optional<YouProfileObservation> longestWeekday(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::filteredDayLists(shape::dayLists(context), isWorkday);
  const auto olderHours = longestWeekdayHours(lists.older, context.calendar);
  const auto newerHours = longestWeekdayHours(lists.newer, context.calendar);
  if (!olderHours || !newerHours || olderHours->weekday != newerHours->weekday) return std::nullopt;
  if (!clearlyLonger(*olderHours) || !clearlyLonger(*newerHours)) return std::nullopt;
  const ISOWeekday weekday = olderHours->weekday;
  const auto bothHours = weekdayHours(weekday, lists.both(), context.calendar);
  if (!bothHours) return std::nullopt;

  const int recentCount = static_cast<int>(lists.recent.size());
  std::optional<YouProfileWindowMeasurement> measurement;
  bool held = false;
  if (recentCount >= 5) {
    if (const auto recentHours = weekdayHours(weekday, lists.recent, context.calendar)) {
      measurement = YouProfileWindowMeasurement{
          YouProfileWindowMeasurement::LongestWeekday{recentHours->weekdayMs, recentHours->otherMs}};
      held = clearlyLonger(*recentHours);
    }
  }
  return shape::recurringObservation(
      context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
      shape::ClaimFrame{
          "workingTime.longestWeekday." + std::to_string(isoWeekdayNumber(weekday)),
          YouProfileSectionID::workingTime,
          YouProfileObservationFinding{
              YouProfileLongestWeekday{weekday, bothHours->weekdayMs, bothHours->otherMs}},
          "Active time on one weekday against the other workdays, older half against newer half",
          YouProfileCalculation::weekdayVersusOtherDays, 75},
      shape::windowVariant(context, recentCount, std::move(measurement), held));
}

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context) {
  std::vector<YouProfileObservation> result;
  if (auto observation = dayStart(context)) result.push_back(std::move(*observation));
  if (auto observation = longestWeekday(context)) result.push_back(std::move(*observation));
  return result;
}

}  // namespace orlune::YouProfileWorkingTimeClaims
