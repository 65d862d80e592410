// Re-deriving a heavy user's year of You-profile day facts in one write, as
// the working-schedule save does after the user changes working hours: every
// stored day (250 of them over 300,000 blocks) gets its row, its attributions
// and its chapter facts again, with progress reported after each day. The
// target: the whole year in under 20 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/plan_label_chapter_planned_blocks.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/meta_store.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

struct DerivationYear {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  std::int64_t nowMs = 0;
};

// The year with one stored (stale) day-fact row per active day, the
// observation record reaching back before the first day and no raw-detail
// floor, so that every day is derived in full.
DerivationYear& derivationYear() {
  static DerivationYear* year = [] {
    auto* out = new DerivationYear;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    const Calendar calendar = testing::yearHistoryCalendar();
    const auto& summary = out->copy->summary();
    const std::int64_t firstStart = *dayStartMs(summary.firstDay, calendar);
    out->nowMs = *dayStartMs(summary.lastDay, calendar) + 2 * 86'400'000;
    out->queue->write([&](Connection& c) {
      MetaStore::setValue(MetaStore::Key::observationRecordSince, std::to_string(firstStart - 86'400'000), c);
      MetaStore::setValue(MetaStore::Key::retentionDays, std::nullopt, c);
      MetaStore::setValue(MetaStore::Key::youProfileRawDetailSinceDay, std::nullopt, c);
      for (const auto& day : summary.days) {
        c.run(
            "INSERT OR REPLACE INTO you_profile_day_facts (day, derivation_version, finalized_ts, "
            "coverage_state) VALUES (?, 7, 0, 'unavailable')",
            sqlArguments(day));
      }
    });
    return out;
  }();
  return *year;
}

void BM_YouProfileRederiveYearOfDayFacts(benchmark::State& state) {
  auto& year = derivationYear();
  const Calendar calendar = testing::yearHistoryCalendar();
  const PlanLabelChapterPlannedBlocks plans;
  std::size_t progressCalls = 0;
  std::size_t lastDone = 0;
  std::size_t total = 0;
  const YouProfileDayFactRow::PassProgress progress = [&](std::size_t done, std::size_t of) {
    ++progressCalls;
    lastDone = done;
    total = of;
  };
  for (auto _ : state) {
    year.queue->write([&](Connection& c) {
      YouProfileDayFactRow::applyScheduleRevision(year.nowMs, calendar, false, plans, c, nullptr, progress);
    });
  }
  std::int64_t available = 0;
  std::int64_t chapterDays = 0;
  year.queue->read([&](Connection& c) {
    available =
        c.queryInt64("SELECT COUNT(*) FROM you_profile_day_facts WHERE coverage_state != 'unavailable'")
            .value_or(0);
    chapterDays = c.queryInt64("SELECT COUNT(*) FROM you_profile_chapter_facts").value_or(0);
  });
  if (lastDone != total || total != year.copy->summary().days.size()) {
    state.SkipWithError("the pass did not report every stored day");
  }
  state.counters["days"] = static_cast<double>(total);
  state.counters["progressCalls"] = static_cast<double>(progressCalls);
  state.counters["availableDays"] = static_cast<double>(available);
  state.counters["chapterDays"] = static_cast<double>(chapterDays);
  state.counters["blocks"] = static_cast<double>(year.copy->summary().blocks);
}
BENCHMARK(BM_YouProfileRederiveYearOfDayFacts)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
