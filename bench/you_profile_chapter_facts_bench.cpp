// Building and storing one day's You-profile chapter facts: the blocks turned
// into activities through the day's snapshot sources, the salt, calendar
// meetings and planned blocks read, the facts and identity rows built, the
// JSON and the chapter-family rows written, in one write. Run on a typical
// day of the year-sized history and on its peak day (3,000 blocks), with
// calendar reading on and three focus holds, one of them labelled. The
// target: one day built and stored in under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"
#include "database/queries/day_queries.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_ownership.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "settings/meta_store.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

struct ChapterBenchDay {
  std::string day;
  std::vector<Block> blocks;
  YPA::Intervals unobserved;
  YPA::Intervals meetings;
  std::optional<CivilDayWindow> window;
};

struct ChapterBenchHistory {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  StreamOwnershipSnapshot ownership;
  FakeChapterPlannedBlockSource plans;
  ChapterBenchDay typical;
  ChapterBenchDay peak;
};

ChapterBenchDay loadChapterBenchDay(Connection& c, const std::string& day, std::int64_t firstEventID) {
  ChapterBenchDay out;
  out.day = day;
  out.blocks = BlockQueries::fetchDay(c, day);
  out.window = CivilTimeEras::window(day, CivilTimeEras::load(c), testing::yearHistoryCalendar());
  const auto overlap = sqlArguments(out.window->end, out.window->start);
  c.forEach(
      "SELECT start_ts, end_ts FROM day_events WHERE kind = 'unobserved' AND start_ts < ? AND end_ts > ?",
      overlap, [&](const Row& r) {
        out.unobserved.push_back({r.int64("start_ts"), r.int64("end_ts")});
      });
  c.forEach("SELECT start_ts, end_ts FROM meeting_spans WHERE start_ts < ? AND end_ts > ?", overlap,
            [&](const Row& r) {
              out.meetings.push_back({r.int64("start_ts"), r.int64("end_ts")});
            });
  // Three focus holds in the morning; the first carries a plan label.
  for (int i = 0; i < 3; ++i) {
    const std::int64_t start = out.window->start + (9 + i) * 3'600'000;
    c.run(
        "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, intended_stream_id, "
        "hold_ms, "
        "active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at) "
        "VALUES (?, ?, ?, ?, ?, 3600000, 0, 0, 0, 0, 0, 0)",
        sqlArguments(firstEventID + i, "chapter-bench-" + day + "-" + std::to_string(i), day, start, i + 1));
  }
  return out;
}

ChapterBenchHistory& chapterBenchHistory() {
  // Destroyed at exit, which removes the working copy of the history.
  static ChapterBenchHistory history;
  static ChapterBenchHistory* fixture = [] {
    auto* out = &history;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    const auto& summary = out->copy->summary();
    out->queue->write([&](Connection& c) {
      MetaStore::setValue(MetaStore::Key::calendarEnabled, std::string("1"), c);
      out->ownership = StreamOwnershipSnapshot::load(c);
      // Event ids of their own, far above the history's.
      constexpr std::int64_t kTypicalEvents = 900'000'000;
      constexpr std::int64_t kPeakEvents = 900'000'100;
      out->typical = loadChapterBenchDay(c, summary.days[summary.days.size() / 2], kTypicalEvents);
      out->peak = loadChapterBenchDay(c, summary.peakDay, kPeakEvents);
      for (const auto id : {kTypicalEvents, kPeakEvents}) {
        out->plans.labels[id] = {1, {WorkType::coding, std::nullopt, 1, false}};
      }
    });
    return out;
  }();
  return *fixture;
}

void benchChapterDay(benchmark::State& state, ChapterBenchHistory& h, const ChapterBenchDay& d) {
  for (auto _ : state) {
    h.queue->write([&](Connection& c) {
      YouProfileChapterFactRow::deriveAndSave(d.day, d.window->start, d.window->end, d.window->calendar,
                                              d.blocks, h.ownership, d.unobserved, d.meetings, h.plans, c);
    });
  }
  std::int64_t rows = 0;
  std::int64_t bytes = 0;
  h.queue->read([&](Connection& c) {
    rows = c.queryInt64("SELECT COUNT(*) FROM you_profile_attributions WHERE day = ?", sqlArguments(d.day))
               .value_or(0);
    bytes = c.queryInt64("SELECT LENGTH(facts_json) FROM you_profile_chapter_facts WHERE day = ?",
                         sqlArguments(d.day))
                .value_or(0);
  });
  state.counters["blocks"] = static_cast<double>(d.blocks.size());
  state.counters["identityRows"] = static_cast<double>(rows);
  state.counters["jsonBytes"] = static_cast<double>(bytes);
}

void BM_ChapterFactsTypicalDay(benchmark::State& state) {
  auto& h = chapterBenchHistory();
  benchChapterDay(state, h, h.typical);
}
BENCHMARK(BM_ChapterFactsTypicalDay)->Unit(benchmark::kMillisecond);

void BM_ChapterFactsPeakDay(benchmark::State& state) {
  auto& h = chapterBenchHistory();
  benchChapterDay(state, h, h.peak);
}
BENCHMARK(BM_ChapterFactsPeakDay)->Unit(benchmark::kMillisecond);

}  // namespace
