// Loading the You profile's day facts for the engine: 400 stored days in the
// year-sized history's database, every summary filled (48-slot focus and
// meeting lists, all three browsing arms), loaded as the 371 newest facts
// plus the whole history. The target: 371 days of facts in under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/engine/you_profile_days.h"
#include "profile/source/you_profile_fact_loader.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

constexpr std::int64_t kBenchRevision = 1;
constexpr int kStoredDays = 400;

YPA::Result benchDayResult(int index) {
  YPA::Result result;
  result.coverageState = index % 9 == 0 ? YPA::CoverageState::partial : YPA::CoverageState::covered;
  result.expectedMs = 28'800'000;
  result.coveredMs = 27'000'000 + index * 1'000;
  result.meetingFreeMs = 21'600'000 + index * 1'000;
  result.activeMeetingFreeMs = 18'000'000 + index * 997;
  result.recordedMs = 30'600'000 + index * 1'013;
  result.activeRecordedMs = 24'000'000 + index * 1'019;
  result.workModes = YPA::ModeSummary{5'400'000 + index, 3'600'000, 12'600'000, 7'200'000 - index};
  result.streamSupport = YPA::StreamSummary{4 + index % 5, 2 + index % 3, 5'400'000 + index * 311};
  YPA::FocusSummary focus;
  for (int slot = 16; slot < 36; ++slot) focus.millisecondsByHalfHour[slot] = 900'000 + slot * 7'001 + index;
  result.focusSupport = focus;
  result.meetingPlacement.count = 3;
  result.meetingPlacement.durationMs = 5'400'000;
  for (int slot = 20; slot < 26; ++slot)
    result.meetingPlacement.millisecondsByHalfHour[slot] = 900'000 + index;
  result.meetingRecovery = {3, 2, 1, 1'260'000 + index};
  result.ordinaryRecovery = {11, 9, 2, 3'240'000 + index};
  result.browserFragmentation.overall = {5'400'000, 48 + index % 7, 95'000};
  result.browserFragmentation.meetingBounded = {1'800'000, 21, 80'000};
  result.browserFragmentation.otherFree = {3'600'000, 27 + index % 7, 110'000};
  result.researchCreation = {4 + index % 3, 2};
  result.offSchedule = YPA::OffScheduleSummary{1'200'000, 2'400'000 + index, 1, 2};
  return result;
}

struct StoredFacts {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  std::string beforeDay;
};

StoredFacts& storedFacts() {
  static StoredFacts* fixture = [] {
    auto* out = new StoredFacts;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    const Calendar calendar = testing::yearHistoryCalendar();
    const std::string first = out->copy->summary().firstDay;
    out->queue->write([&](Connection& c) {
      for (int index = 0; index < kStoredDays; ++index) {
        const auto day = you_profile_engine::addingDays(first, index, calendar);
        YouProfileDayFactRow::fromResult(*day, benchDayResult(index), 1'000, kBenchRevision, false, false)
            .save(c);
      }
    });
    out->beforeDay = *you_profile_engine::addingDays(first, kStoredDays, calendar);
    return out;
  }();
  return *fixture;
}

void BM_YouProfileLoadFacts(benchmark::State& state) {
  auto& fixture = storedFacts();
  std::size_t facts = 0;
  std::size_t history = 0;
  for (auto _ : state) {
    const auto result = fixture.queue->read(
        [&](Connection& c) { return loadYouProfileFacts(c, fixture.beforeDay, kBenchRevision); });
    facts = result.facts.size();
    history = result.history.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["facts"] = static_cast<double>(facts);
  state.counters["history"] = static_cast<double>(history);
}
BENCHMARK(BM_YouProfileLoadFacts)->Unit(benchmark::kMillisecond);

}  // namespace
