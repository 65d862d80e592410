#include "profile/engine/you_profile_typical_summary.h"

#include <utility>

#include "profile/engine/cohort_statistics.h"

namespace orlune {
namespace {

using TypicalWeekValue = std::int64_t (*)(const YouProfileWeekMetric&);

// The weighted median of one weekly value, each week weighing `weight`.
std::int64_t typicalMedian(const std::vector<YouProfileWeekMetric>& weeks, TypicalWeekValue value,
                           std::int64_t YouProfileWeekMetric::*weight) {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  pairs.reserve(weeks.size());
  for (const auto& week : weeks) pairs.emplace_back(value(week), week.*weight);
  return you_profile_cohorts::weightedMedian(std::move(pairs));
}

}  // namespace

std::optional<YouProfileTypicalSummary> YouProfileTypicalSummary::make(
    const std::vector<YouProfileWeekMetric>& weeks, std::int64_t standardDayMs) {
  if (weeks.size() < 2) return std::nullopt;
  using you_profile_cohorts::perStandardDay;
  using W = YouProfileWeekMetric;
  constexpr auto meetingWeight = &W::meetingFreeWeightMs;
  constexpr auto recordedWeight = &W::recordedWeightMs;
  // The per-workday medians scale each week's value to a standard day first.
  const auto perWorkdayMedian = [&](auto value, std::int64_t W::*weight) {
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    pairs.reserve(weeks.size());
    for (const auto& week : weeks) {
      pairs.emplace_back(perStandardDay(value(week), week.*weight, standardDayMs), week.*weight);
    }
    return you_profile_cohorts::weightedMedian(std::move(pairs));
  };

  YouProfileTypicalSummary summary;
  summary.range = {weeks.front().range.start, weeks.back().range.end};
  summary.eligibleWeeks = static_cast<int>(weeks.size());
  summary.meetingFreeMs = typicalMedian(
      weeks, [](const W& w) { return w.meetingFreeMs; }, meetingWeight);
  summary.activeMeetingFreeMs = typicalMedian(
      weeks, [](const W& w) { return w.activeMeetingFreeMs; }, meetingWeight);
  summary.workModes = {typicalMedian(
                           weeks, [](const W& w) { return w.workModes.meetingsMs; }, recordedWeight),
                       typicalMedian(
                           weeks, [](const W& w) { return w.workModes.messagingMs; }, recordedWeight),
                       typicalMedian(
                           weeks, [](const W& w) { return w.workModes.outputMs; }, recordedWeight),
                       typicalMedian(
                           weeks, [](const W& w) { return w.workModes.intakeMs; }, recordedWeight)};
  summary.perWorkday.meetingFreeMs =
      perWorkdayMedian([](const W& w) { return w.meetingFreeMs; }, meetingWeight);
  summary.perWorkday.activeMeetingFreeMs =
      perWorkdayMedian([](const W& w) { return w.activeMeetingFreeMs; }, meetingWeight);
  summary.perWorkday.workModes = {
      perWorkdayMedian([](const W& w) { return w.cappedWorkModes.meetingsMs; }, recordedWeight),
      perWorkdayMedian([](const W& w) { return w.cappedWorkModes.messagingMs; }, recordedWeight),
      perWorkdayMedian([](const W& w) { return w.cappedWorkModes.outputMs; }, recordedWeight),
      perWorkdayMedian([](const W& w) { return w.cappedWorkModes.intakeMs; }, recordedWeight)};
  return summary;
}

}  // namespace orlune
