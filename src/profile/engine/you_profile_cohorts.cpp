#include "profile/engine/you_profile_cohorts.h"

#include <algorithm>
#include <map>
#include <string>

#include "profile/engine/cohort_statistics.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_observation_weighting.h"
#include "settings/working_schedule.h"

namespace orlune {
namespace {

// The facts the cohorts count, ascending by day (equal days keep their
// order), pointing into `facts`.
std::vector<const YouProfileFact*> eligibleFactsByDay(const std::vector<YouProfileFact>& facts,
                                                      std::optional<std::int64_t> scheduleRevision) {
  std::vector<const YouProfileFact*> eligible;
  for (const auto& fact : facts) {
    if (you_profile_cohorts::isEligible(fact, scheduleRevision)) eligible.push_back(&fact);
  }
  std::stable_sort(
      eligible.begin(), eligible.end(),
      [](const YouProfileFact* left, const YouProfileFact* right) { return left->day < right->day; });
  return eligible;
}

// A week whose Sunday is over by today and its observed facts, in the
// order of the eligible facts.
struct CompletedWeekFacts {
  PeriodRange range;
  std::vector<const YouProfileFact*> observed;  // at least one
};

std::vector<CompletedWeekFacts> completedWeekFactsOf(const std::vector<const YouProfileFact*>& eligibleFacts,
                                                     std::string_view today, const Calendar& calendar) {
  std::map<std::string, std::vector<const YouProfileFact*>> byWeekStart;
  for (const YouProfileFact* fact : eligibleFacts) {
    if (!(fact->day < today)) continue;
    auto weekStart = you_profile_engine::weekStartDay(fact->day, calendar);
    if (!weekStart) continue;
    byWeekStart[std::move(*weekStart)].push_back(fact);
  }
  std::vector<CompletedWeekFacts> weeks;
  for (auto& [weekStart, group] : byWeekStart) {
    const auto weekEnd = you_profile_engine::addingDays(weekStart, 6, calendar);
    if (!weekEnd || !(*weekEnd < today)) continue;
    std::vector<const YouProfileFact*> observed;
    for (const YouProfileFact* fact : group) {
      if (you_profile_cohorts::isObserved(*fact)) observed.push_back(fact);
    }
    if (observed.empty()) continue;
    weeks.push_back({{weekStart, *weekEnd}, std::move(observed)});
  }
  return weeks;
}

// Weeks whose Sunday is over by today and that hold an observed fact.
std::vector<YouProfileWeekMetric> completedWeeksOf(const std::vector<const YouProfileFact*>& eligibleFacts,
                                                   std::string_view today, const Calendar& calendar,
                                                   std::int64_t standardDayMs) {
  std::vector<YouProfileWeekMetric> weeks;
  for (auto& week : completedWeekFactsOf(eligibleFacts, today, calendar)) {
    std::vector<YouProfileFact> observed;
    observed.reserve(week.observed.size());
    for (const YouProfileFact* fact : week.observed) observed.push_back(*fact);
    weeks.push_back(YouProfileWeekMetric::make(std::move(week.range), std::move(observed), standardDayMs));
  }
  return weeks;
}

}  // namespace

YouProfileCohorts YouProfileCohorts::make(const std::vector<YouProfileFact>& facts,
                                          const WorkingSchedule& schedule,
                                          std::optional<std::int64_t> scheduleRevision,
                                          std::string_view today, const Calendar& calendar) {
  const std::int64_t standardDay = you_profile_cohorts::standardDayMs(schedule);
  YouProfileCohorts cohorts;
  const auto eligible = eligibleFactsByDay(facts, scheduleRevision);
  cohorts.facts.reserve(eligible.size());
  for (const YouProfileFact* fact : eligible) cohorts.facts.push_back(*fact);
  cohorts.recentWindow = YouProfileRecentWindow::make(cohorts.facts, today, calendar, standardDay);
  cohorts.completedWeeks = completedWeeksOf(eligible, today, calendar, standardDay);
  for (const auto& week : cohorts.completedWeeks) {
    if (!cohorts.recentWindow || week.range.end < cohorts.recentWindow->range.start) {
      cohorts.olderWeeks.push_back(week);
    }
  }
  cohorts.recent = YouProfileRecentSummary::forWindow(cohorts.recentWindow, schedule, calendar);
  cohorts.typical = YouProfileTypicalSummary::make(cohorts.olderWeeks, standardDay);
  cohorts.evidenceSplit = YouProfileEvidenceSplit::make(cohorts.completedWeeks, standardDay);
  int observedDays = 0;
  for (const auto& week : cohorts.completedWeeks) observedDays += static_cast<int>(week.facts.size());
  cohorts.readiness =
      YouProfileReadiness::make(schedule, static_cast<int>(cohorts.completedWeeks.size()), observedDays);
  if (cohorts.recentWindow) cohorts.recentRange = cohorts.recentWindow->range;
  return cohorts;
}

std::vector<YouProfileWeekMetric> YouProfileCohorts::completedHistoryWeeks(
    const std::vector<YouProfileFact>& facts, const WorkingSchedule& schedule,
    std::optional<std::int64_t> scheduleRevision, std::string_view today, const Calendar& calendar) {
  return completedWeeksOf(eligibleFactsByDay(facts, scheduleRevision), today, calendar,
                          you_profile_cohorts::standardDayMs(schedule));
}

std::vector<YouProfileWeekDays> YouProfileCohorts::completedHistoryWeekDays(
    const std::vector<YouProfileFact>& facts, std::optional<std::int64_t> scheduleRevision,
    std::string_view today, const Calendar& calendar) {
  std::vector<YouProfileWeekDays> weeks;
  for (auto& week : completedWeekFactsOf(eligibleFactsByDay(facts, scheduleRevision), today, calendar)) {
    // As a week's metric orders its facts: by day, equal days in turn.
    std::stable_sort(
        week.observed.begin(), week.observed.end(),
        [](const YouProfileFact* left, const YouProfileFact* right) { return left->day < right->day; });
    YouProfileWeekDays days{std::move(week.range), {}};
    days.days.reserve(week.observed.size());
    for (const YouProfileFact* fact : week.observed) days.days.push_back(fact->day);
    weeks.push_back(std::move(days));
  }
  return weeks;
}

}  // namespace orlune
