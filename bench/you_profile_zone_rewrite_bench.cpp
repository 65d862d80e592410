// The rewrite after the first recorded time zone, as the application runs
// it: 371 stored days of the year-sized history, each derived before any zone
// was recorded, then re-derived from its blocks by the profile's real day-fact
// derivation in the maintenance's short writes. The target: the writer is
// never held for more than 0.5 s at a time (longest_hold_ms, commit included).
//
// The prepared database (days derived, no zone recorded) is built once and
// copied afresh for each run, so every run is a cold first rewrite.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/clock.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/derived_day_refresh.h"
#include "model/day/day_rollup_writer.h"
#include "model/day/snapshot_stream_ownership_reader.h"
#include "profile/daily_facts/plan_label_chapter_planned_blocks.h"
#include "profile/daily_facts/you_profile_day_fact_derivation.h"
#include "profile/daily_facts/you_profile_maintenance.h"
#include "profile/daily_facts/you_profile_maintenance_derivation.h"
#include "settings/meta_store.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

constexpr int kZoneRewriteDays = 371;

// Wall time fixed the day after the history's last day (so no stored day is
// today and the whole history is within the raw-detail floor); monotonic
// time real, as the maintenance times its writes by it.
class ZoneRewriteBenchClock final : public Clock {
 public:
  explicit ZoneRewriteBenchClock(std::int64_t nowMs) : nowMs_(nowMs) {}
  std::int64_t nowMs() const override { return nowMs_; }
  std::int64_t monotonicMs() const override { return system_.monotonicMs(); }

 private:
  std::int64_t nowMs_;
  SystemClock system_;
};

// The day-fact derivation with the writers the application opens it with.
struct ZoneRewriteBenchDerivation {
  PlanLabelChapterPlannedBlocks plans;
  YouProfileDayFactDerivation dayFacts{plans};
  SnapshotStreamOwnershipReader streamOwnership;
  OrluneDayRollupWriter rollups{streamOwnership, dayFacts};
  DerivedDayRefresh derivedDays{rollups, dayFacts};
  YouProfileMaintenanceDerivation days{dayFacts, derivedDays};
};

struct ZoneRewriteBenchYear {
  std::filesystem::path prepared;
  std::int64_t nowMs = 0;
  ~ZoneRewriteBenchYear() {
    std::error_code ignored;
    if (!prepared.empty()) std::filesystem::remove(prepared, ignored);
  }
};

// The year with 371 days derived and no zone recorded, kept in a file of
// its own for the runs to copy.
const ZoneRewriteBenchYear& zoneRewriteBenchYear() {
  static ZoneRewriteBenchYear year;
  static const ZoneRewriteBenchYear* prepared = [] {
    const Calendar calendar = testing::yearHistoryCalendar();
    testing::YearHistoryCopy copy;
    const auto& summary = copy.summary();
    const std::int64_t first = *dayStartMs(summary.firstDay, calendar);
    double date = static_cast<double>(first);
    std::vector<std::string> days;
    for (int index = 0; index < kZoneRewriteDays; ++index) {
      days.push_back(dayKeyOfDate(date, calendar));
      date = calendar.addingDays(date, 1);
    }
    year.nowMs = static_cast<std::int64_t>(date) + 43'200'000;
    ZoneRewriteBenchDerivation derivation;
    auto queue = DatabaseQueue::open(copy.path());
    queue->write([&](Connection& c) {
      c.execute("DELETE FROM civil_time_eras");
      MetaStore::setValue(MetaStore::Key::observationRecordSince, std::to_string(first), c);
      for (const auto& day : days) derivation.dayFacts.deriveDay(c, day, year.nowMs, calendar);
    });
    year.prepared = std::filesystem::temp_directory_path() /
                    ("orlune-zone-rewrite-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(year.prepared);
    queue->writeWithoutTransaction(
        [&](Connection& c) { c.runWith("VACUUM INTO ?", year.prepared.string()); });
    return &year;
  }();
  return *prepared;
}

void BM_FirstZoneRewriteRealDerivation(benchmark::State& state) {
  const auto& year = zoneRewriteBenchYear();
  const Calendar calendar = testing::yearHistoryCalendar();
  const ZoneRewriteBenchClock clock(year.nowMs);
  std::int64_t longestHoldMs = 0;
  std::size_t mostDays = 0;
  std::int64_t storedDays = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto path = year.prepared.parent_path() / (year.prepared.stem().string() + "-run.db");
    std::filesystem::copy_file(year.prepared, path, std::filesystem::copy_options::overwrite_existing);
    auto queue = DatabaseQueue::open(path);
    ZoneRewriteBenchDerivation derivation;
    YouProfileMaintenance maintenance(*queue, calendar, clock, derivation.days, "bench");
    state.ResumeTiming();
    maintenance.checkTimeZone(calendar);
    state.PauseTiming();
    longestHoldMs = std::max(longestHoldMs, maintenance.longestTransactionMs());
    mostDays = std::max(mostDays, maintenance.largestTransactionDays());
    storedDays = queue->read(
        [](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM you_profile_day_facts").value_or(0); });
    queue.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    state.ResumeTiming();
  }
  state.counters["days"] = static_cast<double>(storedDays);
  state.counters["longest_hold_ms"] = static_cast<double>(longestHoldMs);
  state.counters["most_days_per_write"] = static_cast<double>(mostDays);
}
BENCHMARK(BM_FirstZoneRewriteRealDerivation)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
