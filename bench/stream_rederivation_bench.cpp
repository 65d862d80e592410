// The one-shot re-derivation of the stream model over a heavy user's year
// (the shared year-sized fixture: 300,000 blocks over 250 days, 40,000
// things, pins, events and holds): re-anchoring every thing, resolving and
// re-keying, the relink from scratch, the id carry-over, the rollups, hold
// attainment and stream profiles, all in one write. Target: under 20 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/planning_hold_attainment_days.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_rederivation.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

void BM_RederiveYear(benchmark::State& state) {
  const testing::YearHistoryShape shape;
  std::int64_t streams = 0;
  std::int64_t quarantined = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<testing::YearHistoryCopy>(shape);
    auto queue = DatabaseQueue::open(copy->path());
    const Calendar calendar = testing::yearHistoryCalendar();
    const auto& last = copy->summary().lastDay;
    const auto now = static_cast<std::int64_t>(calendar.instantOf(
        std::stoi(last.substr(0, 4)), std::stoi(last.substr(5, 2)), std::stoi(last.substr(8, 2)), 21));
    testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
    PlanningHoldAttainmentDays holds(PlanningHoldAttainmentDays::DaysWithoutBlocks::skip);
    Logger logger(std::make_shared<MemoryLogBackend>());
    StreamRederivation rederivation(
        *queue, calendar, ProfileWeek::localeFirstWeekday(), [now] { return now; }, [] { return false; },
        {wiring.linker, wiring.rollups, holds, wiring.merges, logger});
    state.ResumeTiming();

    if (!rederivation.rederiveIfNeeded()) state.SkipWithError("the re-derivation failed");

    state.PauseTiming();
    queue->read([&](Connection& c) {
      streams = c.queryInt64("SELECT COUNT(*) FROM streams").value_or(0);
      quarantined =
          c.queryInt64("SELECT COUNT(*) FROM pins WHERE json_extract(payload, '$.quarantined') = 'true'")
              .value_or(0);
    });
    queue.reset();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["streams"] = static_cast<double>(streams);
  state.counters["quarantined_pins"] = static_cast<double>(quarantined);
}
BENCHMARK(BM_RederiveYear)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace orlune
