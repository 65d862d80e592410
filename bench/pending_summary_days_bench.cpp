// Finding the days to finalise at launch on a history of 1,000,000 blocks
// over three years: from the per-day totals the blocks' triggers keep
// (`pendingSummaryDays`), against the former sum over every block. Both
// give the same days; the counter says how many.
#include <benchmark/benchmark.h>

#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "history_fixture.h"

namespace {

using namespace orlune;
using namespace orlune::bench;

// The days as summing every block of the history finds them.
std::vector<std::string> pendingDaysBySummingEveryBlock(Connection& c, const std::string& beforeDay) {
  return c.fetchAll<std::string>(
      "SELECT recorded.day AS day FROM ("
      "  SELECT day, SUM(MAX(end_ts - start_ts, 0)) AS recorded_ms FROM blocks WHERE day < ? GROUP BY day"
      ") AS recorded "
      "LEFT JOIN day_rollups ON day_rollups.day = recorded.day "
      "WHERE NOT EXISTS (SELECT 1 FROM day_summaries "
      "                  WHERE day_summaries.day = recorded.day AND day_summaries.signature = 'final') "
      "   OR day_rollups.day IS NULL "
      "   OR day_rollups.total_active_ms != recorded.recorded_ms "
      "ORDER BY recorded.day",
      sqlArguments(beforeDay), [](const Row& row) { return row.text("day"); });
}

void BM_PendingSummaryDays(benchmark::State& state) {
  const bool summing = state.range(0) != 0;
  HistoryShape shape;
  shape.blocks = 1'000'000;
  shape.unclassifiedShare = 0.05;
  const auto fixture = historyFixture("rules-change", shape);
  Connection::Options readOnly;
  readOnly.readOnly = true;
  auto queue = DatabaseQueue::open(fixture, readOnly);
  const std::string today = dayKeyOf(kHistoryFirstStart + 1'200 * kDayMs);
  std::size_t days = 0;
  for (auto _ : state) {
    days = queue->read([&](Connection& c) {
      return summing ? pendingDaysBySummingEveryBlock(c, today).size() : pendingSummaryDays(c, today).size();
    });
  }
  state.counters["pending_days"] = static_cast<double>(days);
}

BENCHMARK(BM_PendingSummaryDays)
    ->ArgName("summing_every_block")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
