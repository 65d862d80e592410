#include "profile/engine/you_profile_recent_summary.h"

#include "profile/engine/cohort_statistics.h"
#include "profile/engine/you_profile_observation_weighting.h"
#include "settings/working_schedule.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;

template <class Field>
std::optional<std::int64_t> recentSumIfAllPresent(const std::vector<YouProfileFact>& facts, Field field) {
  std::vector<std::optional<std::int64_t>> values;
  values.reserve(facts.size());
  for (const auto& fact : facts) values.push_back(fact.*field);
  return you_profile_cohorts::sumIfAllPresent(values);
}

// A day shows activity unless it measured exactly none.
bool recentFactShowsActivity(const YouProfileFact& fact) {
  if (fact.activeRecordedMs) return *fact.activeRecordedMs != 0;
  return !fact.activeMeetingFreeMs || *fact.activeMeetingFreeMs != 0;
}

}  // namespace

YouProfileRecentSummary YouProfileRecentSummary::forWindow(
    const std::optional<YouProfileRecentWindow>& window, const WorkingSchedule& schedule,
    const Calendar& calendar) {
  if (!window) return {};
  const int required = schedule.workingDayCount(window->range.start, window->range.end, calendar);
  return make(window->allFacts, window->range, required, window->weighting.standardDayMs);
}

YouProfileRecentSummary YouProfileRecentSummary::make(const std::vector<YouProfileFact>& facts,
                                                      const PeriodRange& range, int requiredWorkdays,
                                                      std::int64_t standardDayMs) {
  using namespace you_profile_cohorts;
  std::vector<YouProfileFact> scheduled;
  std::vector<YouProfileFact> measured;
  std::vector<YouProfileFact> meetingFree;
  int unavailableDays = 0;
  int noCoverageDays = 0;
  int partialDays = 0;
  for (const auto& fact : facts) {
    if (!fact.expectedMs || *fact.expectedMs <= 0) continue;
    scheduled.push_back(fact);
    switch (fact.coverageState) {
      case YPA::CoverageState::unavailable:
      case YPA::CoverageState::civilTimeDiscontinuity:
        ++unavailableDays;
        break;
      case YPA::CoverageState::noCoverage:
        ++noCoverageDays;
        break;
      case YPA::CoverageState::partial:
        ++partialDays;
        break;
      case YPA::CoverageState::covered:
        break;
    }
    if (!fact.recordedMs || *fact.recordedMs < 1 || !fact.workModes) continue;
    measured.push_back(fact);
    if (fact.meetingFreeMs && fact.activeMeetingFreeMs) meetingFree.push_back(fact);
  }

  YouProfileRecentSummary summary;
  summary.range = range;
  summary.expectedMs = recentSumIfAllPresent(scheduled, &YouProfileFact::expectedMs);
  summary.coveredMs = recentSumIfAllPresent(meetingFree, &YouProfileFact::coveredMs);
  summary.meetingFreeMs = recentSumIfAllPresent(meetingFree, &YouProfileFact::meetingFreeMs);
  summary.activeMeetingFreeMs = recentSumIfAllPresent(meetingFree, &YouProfileFact::activeMeetingFreeMs);
  summary.workModes = summedWorkModes(measured);
  summary.scheduledWorkdays = static_cast<int>(scheduled.size());
  summary.observedWorkdays = static_cast<int>(measured.size());
  summary.activeRecordedMs = recentSumIfAllPresent(measured, &YouProfileFact::activeRecordedMs);
  std::int64_t recordedWeight = 0;
  for (const auto& fact : measured) {
    if (fact.offSchedule)
      summary.offScheduleMs += fact.offSchedule->beforeScheduleMs + fact.offSchedule->afterScheduleMs;
    recordedWeight += recordedWeightMs(fact, standardDayMs);
  }
  if (summary.meetingFreeMs) {
    std::int64_t coveredWeight = 0;
    for (const auto& fact : meetingFree) coveredWeight += coveredWeightMs(fact, standardDayMs);
    summary.weightedMeetingFreePerWorkdayMs =
        perStandardDay(*summary.meetingFreeMs, coveredWeight, standardDayMs);
  }
  if (const auto capped = cappedWorkModes(measured, standardDayMs)) {
    summary.weightedWorkModesPerWorkday =
        YPA::ModeSummary{perStandardDay(capped->meetingsMs, recordedWeight, standardDayMs),
                         perStandardDay(capped->messagingMs, recordedWeight, standardDayMs),
                         perStandardDay(capped->outputMs, recordedWeight, standardDayMs),
                         perStandardDay(capped->intakeMs, recordedWeight, standardDayMs)};
  }

  using enum YouProfileEvidenceState;
  const int scheduledCount = summary.scheduledWorkdays;
  bool anyActivity = false;
  for (const auto& fact : measured) anyActivity = anyActivity || recentFactShowsActivity(fact);
  if (scheduledCount == 0) {
    summary.state = stillLearning;
  } else if (unavailableDays == scheduledCount) {
    summary.state = unavailable;
  } else if (measured.empty()) {
    summary.state = noCoverage;
  } else if (unavailableDays > 0 || noCoverageDays > 0 || partialDays > 0 ||
             scheduledCount < requiredWorkdays) {
    summary.state = partial;
  } else if (!anyActivity) {
    summary.state = noActivity;
  } else {
    summary.state = supported;
  }
  return summary;
}

std::optional<YPA::ModeSummary> YouProfileRecentSummary::workModesPerWorkday(
    const YouProfileRecentSummary& summary) {
  if (summary.weightedWorkModesPerWorkday) return summary.weightedWorkModesPerWorkday;
  if (!summary.workModes || summary.observedWorkdays < 1) return std::nullopt;
  const std::int64_t days = summary.observedWorkdays;
  return YPA::ModeSummary{summary.workModes->meetingsMs / days, summary.workModes->messagingMs / days,
                          summary.workModes->outputMs / days, summary.workModes->intakeMs / days};
}

}  // namespace orlune
