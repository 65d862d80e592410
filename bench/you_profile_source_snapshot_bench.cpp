// The You page's source snapshot over the year-sized history: every recorded
// day with stored day facts and chapter facts derived from its blocks (so the
// chapter families' attribution rows are those a year really leaves), then
// the whole snapshot read in one database read. The target: under 300 ms.
//
// And the rewrite after the first recorded time zone over 371 stored days,
// each derived again from its blocks: the writer must never be held for more
// than 0.5 s at a time (the longest hold is reported as longest_hold_ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "base/clock.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "model/streams/stream_ownership.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/daily_facts/you_profile_maintenance.h"
#include "profile/source/you_profile_named_evidence_loader.h"
#include "profile/source/you_profile_plans_source_loader.h"
#include "profile/source/you_profile_source_dependencies.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "profile/source/you_profile_tools_source_loader.h"
#include "settings/meta_store.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

YPA::Result snapshotBenchResult(int index) {
  YPA::Result result;
  result.coverageState = index % 9 == 0 ? YPA::CoverageState::partial : YPA::CoverageState::covered;
  result.expectedMs = 28'800'000;
  result.coveredMs = 27'000'000 + index * 1'000;
  result.meetingFreeMs = 21'600'000;
  result.activeMeetingFreeMs = 18'000'000;
  result.recordedMs = 30'600'000;
  result.activeRecordedMs = 24'000'000 + index;
  result.workModes = YPA::ModeSummary{5'400'000, 3'600'000, 12'600'000, 7'200'000};
  YPA::FocusSummary focus;
  for (int slot = 16; slot < 36; ++slot) focus.millisecondsByHalfHour[slot] = 900'000 + index;
  result.focusSupport = focus;
  result.meetingPlacement.count = 3;
  result.meetingPlacement.durationMs = 5'400'000;
  result.researchCreation = {4, 2};
  return result;
}

// Derives and stores one day's chapter facts (and their attribution rows)
// from the day's blocks, spans and unobserved time, as the derivation does.
void deriveSnapshotBenchDay(Connection& c, const std::string& day, const Calendar& calendar,
                            const StreamOwnershipSnapshot& ownership,
                            const ChapterPlannedBlockSource& plans) {
  const auto window = CivilTimeEras::window(day, CivilTimeEras::load(c), calendar);
  if (!window) return;
  const auto overlap = sqlArguments(window->end, window->start);
  YPA::Intervals unobserved;
  YPA::Intervals meetings;
  c.forEach(
      "SELECT start_ts, end_ts FROM day_events WHERE kind = 'unobserved' AND start_ts < ? AND end_ts > ?",
      overlap, [&](const Row& r) {
        unobserved.push_back({r.int64("start_ts"), r.int64("end_ts")});
      });
  c.forEach("SELECT start_ts, end_ts FROM meeting_spans WHERE start_ts < ? AND end_ts > ?", overlap,
            [&](const Row& r) {
              meetings.push_back({r.int64("start_ts"), r.int64("end_ts")});
            });
  const auto blocks = BlockQueries::fetchDay(c, day);
  YouProfileChapterFactRow::deriveAndSave(day, window->start, window->end, window->calendar, blocks,
                                          ownership, unobserved, meetings, plans, c);
}

struct SnapshotBenchYear {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  std::string today;
};

SnapshotBenchYear& snapshotBenchYear() {
  static SnapshotBenchYear year;
  static SnapshotBenchYear* fixture = [] {
    auto* out = &year;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    const Calendar calendar = testing::yearHistoryCalendar();
    const auto& summary = out->copy->summary();
    FakeChapterPlannedBlockSource plans;
    out->queue->write([&](Connection& c) {
      c.execute(
          "INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1'), ('peopleEnabled', '1')");
      const auto ownership = StreamOwnershipSnapshot::load(c);
      int index = 0;
      for (const auto& day : summary.days) {
        YouProfileDayFactRow::fromResult(day, snapshotBenchResult(index++), 1'000, 0, false, false).save(c);
        deriveSnapshotBenchDay(c, day, calendar, ownership, plans);
      }
    });
    // For looking at query plans: a copy of the prepared year at this path.
    if (const char* keep = std::getenv("ORLUNE_SNAPSHOT_BENCH_KEEP")) {
      out->queue->writeWithoutTransaction(
          [&](Connection& c) { c.runWith("VACUUM INTO ?", std::string(keep)); });
    }
    const auto last = dayStartMs(summary.lastDay, calendar);
    out->today = dayKeyOfDate(calendar.addingDays(static_cast<double>(*last), 1), calendar);
    return out;
  }();
  return *fixture;
}

void BM_SourceSnapshotYear(benchmark::State& state) {
  auto& year = snapshotBenchYear();
  const YouProfileNamedEvidenceCalendar calendar{testing::yearHistoryCalendar(), {2, 4}};
  // The dependencies the application loads it with (claim history, recording
  // gaps, tool changes); each run is a fresh load on the writer's connection,
  // which the You page reads through, as a first load after launch would be
  // but for the connection's page cache.
  const YouProfileSourceDependencies dependencies = YouProfileSourceDependencies::standard();
  const std::int64_t now = *dayStartMs(year.today, calendar.calendar) + 43'200'000;
  YouProfileSourceSnapshot snapshot;
  for (auto _ : state) {
    snapshot = year.queue->read([&](Connection& c) {
      return YouProfileSourceSnapshot::load(year.today, now, calendar, c, dependencies);
    });
    benchmark::DoNotOptimize(snapshot);
  }
  std::int64_t attributions = 0;
  year.queue->read([&](Connection& c) {
    attributions = c.queryInt64("SELECT COUNT(*) FROM you_profile_attributions").value_or(0);
  });
  state.counters["facts"] = static_cast<double>(snapshot.facts.facts.size());
  state.counters["record_days"] = static_cast<double>(snapshot.record.days.size());
  state.counters["attributions"] = static_cast<double>(attributions);
  state.counters["loop_days"] = static_cast<double>(snapshot.tools.loopDays.size());
  state.counters["main_streams"] = static_cast<double>(snapshot.streams.main.size());
}
BENCHMARK(BM_SourceSnapshotYear)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first load on a connection just opened (its page cache empty; the
// file's pages still in the system's cache), the opening not timed.
void BM_SourceSnapshotYearFreshConnection(benchmark::State& state) {
  auto& year = snapshotBenchYear();
  const YouProfileNamedEvidenceCalendar calendar{testing::yearHistoryCalendar(), {2, 4}};
  const YouProfileSourceDependencies dependencies = YouProfileSourceDependencies::standard();
  const std::int64_t now = *dayStartMs(year.today, calendar.calendar) + 43'200'000;
  for (auto _ : state) {
    state.PauseTiming();
    auto queue = DatabaseQueue::open(year.copy->path());
    state.ResumeTiming();
    auto snapshot = queue->read([&](Connection& c) {
      return YouProfileSourceSnapshot::load(year.today, now, calendar, c, dependencies);
    });
    benchmark::DoNotOptimize(snapshot);
    state.PauseTiming();
    queue.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SourceSnapshotYearFreshConnection)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same load on a read connection beside the writer (mapped file, as the
// pages' reads use), where the year's attribution and chapter rows stay in
// memory between loads.
void BM_SourceSnapshotYearOnReader(benchmark::State& state) {
  auto& year = snapshotBenchYear();
  auto readers = ReadConnectionPool::open(year.copy->path(), 1);
  const YouProfileNamedEvidenceCalendar calendar{testing::yearHistoryCalendar(), {2, 4}};
  const std::int64_t now = *dayStartMs(year.today, calendar.calendar) + 43'200'000;
  for (auto _ : state) {
    auto snapshot = readers->read(
        [&](Connection& c) { return YouProfileSourceSnapshot::load(year.today, now, calendar, c, {}); });
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_SourceSnapshotYearOnReader)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The parts of the snapshot, each over the same year, to see where the time goes.
void BM_SourceSnapshotYearPart(benchmark::State& state) {
  auto& year = snapshotBenchYear();
  const YouProfileNamedEvidenceCalendar calendar{testing::yearHistoryCalendar(), {2, 4}};
  const auto chapterDays =
      year.queue->read([&](Connection& c) { return loadYouProfileChapterFacts(year.today, c); });
  const auto facts = year.queue->read([&](Connection& c) { return loadYouProfileFacts(c, year.today, 0); });
  const auto period = youProfileNamedEvidencePeriod(year.today, facts.facts);
  for (auto _ : state) {
    year.queue->read([&](Connection& c) {
      switch (state.range(0)) {
        case 0:
          benchmark::DoNotOptimize(loadYouProfileFacts(c, year.today, 0));
          break;
        case 1:
          benchmark::DoNotOptimize(loadYouProfileNamedEvidence(period.start, period.end, calendar, c));
          break;
        case 2:
          benchmark::DoNotOptimize(loadYouProfileChapterFacts(year.today, c));
          break;
        case 3:
          benchmark::DoNotOptimize(loadYouProfileToolsSource(year.today, chapterDays, c));
          break;
        case 4:
          benchmark::DoNotOptimize(YouProfileStreamRecord::load(year.today, c));
          break;
        case 5:
          benchmark::DoNotOptimize(loadYouProfileToolChangeInputs(year.today, c));
          break;
        case 6:
          benchmark::DoNotOptimize(loadYouProfilePlansSource(
              year.today, WorkingScheduleState::Source::defaultValue, calendar.calendar, c));
          break;
        case 8:
          benchmark::DoNotOptimize(YouProfileRecordIdentity::fetchTop("tool_hours", year.today, 3, c));
          break;
        case 9: {
          std::vector<std::string> keys;
          c.forEach(
              "SELECT DISTINCT identity_key FROM you_profile_attributions WHERE family = 'session_tools'", {},
              [&](const Row& r) { keys.push_back(r.text("identity_key")); });
          benchmark::DoNotOptimize(loadYouProfileToolNames(keys, year.today, c));
          state.counters["keys"] = static_cast<double>(keys.size());
          break;
        }
        case 10: {
          int n = 0;
          c.forEach(
              "SELECT a.day, a.case_key, a.case_role, a.contribution_count FROM you_profile_attributions a "
              "JOIN you_profile_chapter_facts c ON c.day = a.day AND c.version = 1 "
              "WHERE a.family = 'session_loop_move' AND a.day < ?",
              sqlArguments(year.today), [&](const Row&) { ++n; });
          state.counters["moves"] = n;
          break;
        }
        default: {
          std::set<std::string> days;
          for (const auto& [day, f] : chapterDays) days.insert(day);
          benchmark::DoNotOptimize(loadYouProfileMeetingPeople(days, calendar.calendar, c));
        }
      }
    });
  }
}
// 0 facts, 1 named evidence, 2 chapter facts, 3 tools, 4 streams, 5 tool changes, 6 plans, 7 people.
BENCHMARK(BM_SourceSnapshotYearPart)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// Re-derives each day from its blocks as the schedule pass does.
class SnapshotBenchDays final : public YouProfileMaintenanceDays {
 public:
  SnapshotBenchDays(const StreamOwnershipSnapshot& ownership, const ChapterPlannedBlockSource& plans)
      : ownership_(ownership), plans_(plans) {}
  YouProfileDayFactRow deriveAndSave(Connection& c, const std::string& day, std::int64_t,
                                     const Calendar& calendar) override {
    deriveSnapshotBenchDay(c, day, calendar, ownership_, plans_);
    return *YouProfileDayFactRow::fetch(day, c);
  }
  void rederiveOverlapping(Connection&, const std::vector<MillisecondInterval>&, std::int64_t,
                           const Calendar&) override {}
  void applyFirstZoneScheduleRevision(Connection& c, const std::string& day, std::int64_t,
                                      const Calendar& zoneCalendar) override {
    deriveSnapshotBenchDay(c, day, zoneCalendar, ownership_, plans_);
    if (auto row = YouProfileDayFactRow::fetch(day, c)) row->save(c);
  }

 private:
  const StreamOwnershipSnapshot& ownership_;
  const ChapterPlannedBlockSource& plans_;
};

void BM_FirstZoneRewriteYear(benchmark::State& state) {
  constexpr int kRewriteDays = 371;
  const Calendar calendar = testing::yearHistoryCalendar();
  SystemClock clock;
  FakeChapterPlannedBlockSource plans;
  std::int64_t longestHoldMs = 0;
  std::size_t mostDays = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::YearHistoryCopy copy;
    auto queue = DatabaseQueue::open(copy.path());
    StreamOwnershipSnapshot ownership;
    queue->write([&](Connection& c) {
      c.execute("DELETE FROM civil_time_eras");
      ownership = StreamOwnershipSnapshot::load(c);
      double date = static_cast<double>(*dayStartMs(copy.summary().firstDay, calendar));
      for (int index = 0; index < kRewriteDays; ++index) {
        YouProfileDayFactRow::fromResult(dayKeyOfDate(date, calendar), snapshotBenchResult(index), 1'000, 0,
                                         false, false)
            .save(c);
        date = calendar.addingDays(date, 1);
      }
    });
    SnapshotBenchDays days(ownership, plans);
    YouProfileMaintenance maintenance(*queue, calendar, clock, days, "bench");
    state.ResumeTiming();
    maintenance.checkTimeZone(calendar);
    state.PauseTiming();
    longestHoldMs = std::max(longestHoldMs, maintenance.longestTransactionMs());
    mostDays = std::max(mostDays, maintenance.largestTransactionDays());
    queue.reset();
    state.ResumeTiming();
  }
  state.counters["days"] = kRewriteDays;
  state.counters["longest_hold_ms"] = static_cast<double>(longestHoldMs);
  state.counters["most_days_per_write"] = static_cast<double>(mostDays);
}
BENCHMARK(BM_FirstZoneRewriteYear)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
