// The recurring evidence over a heavy user's year: 371 days of day facts
// with every summary filled (48-slot focus and meeting lists, recoveries,
// browsing arms, sequences and off-schedule work), cut into cohorts, and all
// seven families evaluated with their contributors. The target: under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "profile/engine/you_profile_cohorts.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_recurring_evaluation.h"
#include "settings/working_schedule.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

constexpr int kRecurringBenchDays = 371;

YouProfileFact recurringBenchFact(const std::string& day, int index) {
  YouProfileFact fact;
  fact.day = day;
  fact.derivationVersion = 7;
  fact.coverageState = index % 9 == 0 ? YPA::CoverageState::partial : YPA::CoverageState::covered;
  fact.expectedMs = 28'800'000;
  fact.coveredMs = 27'000'000 + index * 1'000;
  fact.meetingFreeMs = 21'600'000 + index * 1'000;
  fact.activeMeetingFreeMs = 18'000'000;
  fact.recordedMs = 30'600'000 + index * 1'013;
  fact.activeRecordedMs = 24'000'000;
  fact.workModes = YPA::ModeSummary{5'400'000, 3'600'000, 12'600'000, 7'200'000};
  fact.streamSupport = YPA::StreamSummary{4 + index % 5, 2 + index % 3, 5'400'000 + index * 311};
  YPA::FocusSummary focus;
  for (int slot = 16; slot < 36; ++slot) focus.millisecondsByHalfHour[slot] = 300'000 + slot * 7'001 + index;
  for (int slot = 18; slot < 22; ++slot) focus.millisecondsByHalfHour[slot] += 1'400'000;
  fact.focusSupport = focus;
  fact.meetingPlacement.count = 3;
  fact.meetingPlacement.durationMs = 5'400'000;
  fact.meetingPlacement.millisecondsByHalfHour[20 + index % 4] = 1'800'000;
  fact.meetingPlacement.millisecondsByHalfHour[28] = 1'800'000;
  fact.meetingRecovery = YPA::RecoverySummary{3, 2 + index % 2, index % 3 == 0 ? 1 : 0, 2 * 2'700'000};
  fact.ordinaryRecovery = YPA::RecoverySummary{6, 5, 0, 5 * 600'000};
  fact.browserFragmentation.meetingBounded = {3'600'000, 40 + index % 7, 90'000};
  fact.browserFragmentation.otherFree = {7'200'000, 30, 1'500'000};
  fact.browserFragmentation.overall = {10'800'000, 70, 600'000};
  fact.researchCreation = YPA::ResearchCreationSummary{4 + index % 3, 1};
  fact.offSchedule =
      YPA::OffScheduleSummary{index % 7 == 1 ? 1'800'000 : 0, 900'000, index % 7 == 1 ? 2 : 0, 1};
  return fact;
}

void BM_RecurringEvidenceOverAYear(benchmark::State& state) {
  const Calendar calendar = Calendar::utc();
  std::vector<YouProfileFact> facts;
  for (int index = 0; index < kRecurringBenchDays; ++index) {
    facts.push_back(
        recurringBenchFact(*you_profile_engine::addingDays("2024-01-01", index, calendar), index));
  }
  const std::string today = *you_profile_engine::addingDays("2024-01-01", kRecurringBenchDays, calendar);
  const auto cohorts =
      YouProfileCohorts::make(facts, WorkingSchedule::defaultSchedule(), std::nullopt, today, calendar);
  std::size_t observations = 0;
  for (auto _ : state) {
    const auto evaluation = you_profile_recurring_evidence::evaluate(cohorts, calendar);
    observations = evaluation.observations.size();
    benchmark::DoNotOptimize(evaluation);
  }
  state.counters["observations"] = static_cast<double>(observations);
  state.counters["discoveryDays"] =
      cohorts.evidenceSplit ? static_cast<double>(cohorts.evidenceSplit->discovery.size()) : 0.0;
}
BENCHMARK(BM_RecurringEvidenceOverAYear)->Unit(benchmark::kMillisecond);

}  // namespace
