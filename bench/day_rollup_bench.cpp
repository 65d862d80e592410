// The day model on a heavy user's year (the shared year-sized fixture): one
// day's rollup written (a usual day and the 3,000-block peak day), the
// missing-rollup backfill of 365 days (with the longest single write) and the
// pending-summary query; and one 2,000-block day read with its totals in a
// database of a million blocks. Stream ownership comes from an in-memory
// stand-in that gives two things in three one of 400 streams.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "database/queries/day_queries.h"
#include "history_fixture.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_rollup_backfills.h"
#include "model/day/day_rollup_writer.h"
#include "model/day/day_summary.h"
#include "model/day/fake_stream_ownership.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;
using namespace orlune::bench;
using orlune::testing::FakeStreamOwnershipReader;

constexpr int kBenchStreams = 400;

// Two things in three belong to one of the streams.
FakeStreamOwnershipReader benchStreams() {
  FakeStreamOwnershipReader streams;
  for (std::int64_t thing = 1; thing <= kHistoryThings; ++thing) {
    if (thing % 3 != 0) streams.stored->own(thing, 1 + thing % kBenchStreams);
  }
  return streams;
}

class NoBenchDayFacts final : public YouProfileDayFactWriter {
 public:
  void deriveAndSave(Connection&, const std::string&, std::int64_t, const Calendar&,
                     const StreamOwnership*) override {}
};

std::string benchDay(int dayIndex) {
  return dayKeyOf(kHistoryFirstStart - kHistoryFirstStart % kDayMs + dayIndex * kDayMs + 8 * 3'600'000);
}

// The year stretched to 365 active days, for the backfill.
testing::YearHistoryShape everyDayOfAYear() {
  auto shape = testing::YearHistoryShape::scaled(365.0 / 250.0);
  shape.activeDays = 365;
  return shape;
}

// A million blocks, 2,000 a day.
const std::filesystem::path& millionFixture() {
  static const auto path = historyFixture("days-of-2000", HistoryShape{1'000'000, 2'000});
  return path;
}

// Arg 0: a day in the middle of the year; 1: the peak day.
void BM_WriteRollup(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  FakeStreamOwnershipReader streams = benchStreams();
  NoBenchDayFacts facts;
  OrluneDayRollupWriter writer(streams, facts);
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto ownership = queue->read([&](Connection& c) { return streams.load(c); });
  const auto& days = copy.summary().days;
  const std::string day = state.range(0) == 0 ? days[days.size() / 2] : copy.summary().peakDay;
  const auto blocks = queue->read([&](Connection& c) { return DayBlockReads::fetchDay(c, day); });
  const std::int64_t nowMs = *dayStartMs(copy.summary().lastDay, calendar) + 10 * kDayMs;
  for (auto _ : state) {
    queue->write([&](Connection& c) {
      benchmark::DoNotOptimize(writer.writeRollup(c, day, blocks, nowMs, calendar, ownership.get()));
    });
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
}

// Every rollup removed first; the writer loads the ownership for each day,
// as the launch's backfill does it.
void BM_BackfillMissingDays365(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testing::YearHistoryCopy copy(everyDayOfAYear());
    auto queue = DatabaseQueue::open(copy.path());
    queue->write([](Connection& c) {
      c.execute("DELETE FROM day_rollups; DELETE FROM meta WHERE key = 'dayRollupBackfill'");
    });
    FakeStreamOwnershipReader streams = benchStreams();
    NoBenchDayFacts facts;
    OrluneDayRollupWriter writer(streams, facts);
    const Calendar calendar = testing::yearHistoryCalendar();
    double longestWriteMs = 0;
    auto began = std::chrono::steady_clock::now();
    DayRollupBackfills backfills(
        *queue, calendar, writer, [&](const std::string&) { began = std::chrono::steady_clock::now(); },
        [&](std::size_t, std::size_t) {
          const double ms =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
          longestWriteMs = std::max(longestWriteMs, ms);
        });
    const std::int64_t nowMs = *dayStartMs(copy.summary().lastDay, calendar) + 10 * kDayMs;
    state.ResumeTiming();
    const auto days = backfills.backfillMissingDays("9999-12-31", nowMs);
    state.PauseTiming();
    state.counters["days"] = static_cast<double>(days);
    state.counters["longest_write_ms"] = longestWriteMs;
    queue.reset();
    state.ResumeTiming();
  }
}

void BM_PendingSummaryDays(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  std::size_t days = 0;
  for (auto _ : state) {
    days = queue->read([](Connection& c) { return pendingSummaryDays(c, "9999-12-31").size(); });
  }
  state.counters["pending"] = static_cast<double>(days);
}

void BM_ReadDayWithTotals(benchmark::State& state) {
  auto queue = DatabaseQueue::open(millionFixture());
  const std::string day = benchDay(250);
  std::size_t blocks = 0;
  for (auto _ : state) {
    const auto summary = DaySummary::init(day, DayBlockReads::readDay(day, *queue));
    blocks = static_cast<std::size_t>(summary.blockCount);
    benchmark::DoNotOptimize(summary);
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

BENCHMARK(BM_WriteRollup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackfillMissingDays365)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PendingSummaryDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDayWithTotals)->Unit(benchmark::kMillisecond);

}  // namespace
