// Ten summary edits typed in a burst on a heavy user's year: the time until
// the last has committed, through the one queue of stream edits that keeps
// them in the order typed (the stored summary is then the last one typed;
// the benchmark stops with an error when it is not).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_editor.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"
#include "ui/work/stream_editing.h"

namespace orlune {
namespace {

void BM_TenSummaryEditsInABurst(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  std::int64_t now = 1'800'000'000'000;
  testing::StreamModelWiring wiring(*queue, calendar, [&] { return now; });
  StreamEditor editor(*queue, wiring.linker, calendar, [&] { return now; });
  wiring.linker.relinkIfInputsChanged();
  const std::int64_t stream = queue->read([](Connection& c) {
    return c.queryInt64("SELECT id FROM streams ORDER BY id LIMIT 1", {}).value_or(0);
  });
  SerialExecutor writes("stream edits");
  ManualMainExecutor main;
  const StreamEditing editing = StreamEditing::live({editor, *queue, writes, main, nullptr});
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 1; i <= 10; ++i)
      editing.setSummary(stream, "Round " + std::to_string(round) + " draft " + std::to_string(i));
    writes.submit([] {}).wait();
  }
  const auto stored = queue->read([&](Connection& c) {
    return c.queryText("SELECT summary_override FROM streams WHERE id = ?", sqlArguments(stream));
  });
  if (stored != "Round " + std::to_string(round) + " draft 10")
    state.SkipWithError("edits committed out of order");
}
BENCHMARK(BM_TenSummaryEditsInABurst)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orlune
