// The day page's first paint: from the moment its day store holds its first
// value to the page drawn, with its model built (target: under 100 ms). On
// the example history's busiest day, a person's day of stretches, meetings
// and streams as the app derived them; and on a 1 M-block history whose
// days of 2,000 blocks switch app and stream at every block, the worst a
// day's model can be given. The store's own read is measured by the view
// store benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/main_executor.h"
#include "database/sql/connection.h"
#include "example_history_fixture.h"
#include "history_fixture.h"
#include "no_retry_timer.h"
#include "offscreen_application.h"
#include "stores/day_store.h"
#include "stores/value_observation.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/theme/views/live_theme.h"

namespace {

using namespace orlune;

QApplication& dayPagePaintApp() { return bench::offscreenApplication(); }

using DayPagePaintNoRetry = bench::NoRetryTimer;

struct DayPagePaintHistory {
  bench::WorkingCopy copy{bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                          "day-page-paint"};
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  ManualMainExecutor mainExecutor;
  DayPagePaintNoRetry retryTimer;
  ValueObservationContext context{*queue, mainExecutor, retryTimer, nullptr};

  DayPagePaintHistory() {
    queue->write([](Connection& c) { bench::addStreamsOwningSixtyPercent(c); });
  }
};

struct DayPagePaintExampleHistory {
  explicit DayPagePaintExampleHistory(const bench::ExampleHistory& example)
      : copy(example.journal, "day-page-paint-example") {
    day = queue->read([](Connection& c) {
      return c.queryText("SELECT day FROM blocks GROUP BY day ORDER BY COUNT(*) DESC, day LIMIT 1")
          .value_or("");
    });
  }
  bench::WorkingCopy copy;
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  ManualMainExecutor mainExecutor;
  DayPagePaintNoRetry retryTimer;
  ValueObservationContext context{*queue, mainExecutor, retryTimer, nullptr};
  std::string day;
};

// The store's values reach the page through the main executor, as the
// app's main loop delivers them.
void measureDayPagePaint(benchmark::State& state, ValueObservationContext& context, ManualMainExecutor& main,
                         const std::string& day, std::function<Calendar()> calendar, std::int64_t nowMs) {
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  const DayPageEnvironment environment{context, theme, std::move(calendar), [nowMs] { return nowMs; }};
  std::int64_t blocks = 0;
  std::int64_t cards = 0;
  for (auto _ : state) {
    DayPageView page(day, environment);
    page.resize(1194, 938);
    std::chrono::steady_clock::time_point valued;
    page.dayStore().addObserver([&](DayStore::Field) {
      if (valued == std::chrono::steady_clock::time_point{}) valued = std::chrono::steady_clock::now();
    });
    page.show();
    while (!page.model()) {
      main.runPending();
      QCoreApplication::processEvents();
    }
    const QImage painted = page.grab().toImage();
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(painted.constBits());
    state.SetIterationTime(std::chrono::duration<double>(end - valued).count());
    blocks = page.model()->presentation.blockCount;
    cards = static_cast<std::int64_t>(page.model()->presentation.stretchDetails.size());
  }
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["stretches"] = static_cast<double>(cards);
}

void BM_DayPageFirstPaintExampleDay(benchmark::State& state) {
  dayPagePaintApp();
  static const std::optional<bench::ExampleHistory> example = bench::exampleHistory();
  if (!example) {
    state.SkipWithError(bench::kNoExampleHistory);
    return;
  }
  static DayPagePaintExampleHistory history(*example);
  state.SetLabel(history.day);
  measureDayPagePaint(
      state, history.context, history.mainExecutor, history.day,
      [zone = example->calendar()] { return zone; }, example->nowMs);
}
BENCHMARK(BM_DayPageFirstPaintExampleDay)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DayPageFirstPaintMillionBlocks(benchmark::State& state) {
  dayPagePaintApp();
  static DayPagePaintHistory history;
  const std::string day =
      bench::dayKeyOf(bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs +
                      300 * bench::kDayMs + 8 * 3'600'000);
  measureDayPagePaint(
      state, history.context, history.mainExecutor, day, [] { return Calendar::utc(); }, 4'000'000'000'000);
}
BENCHMARK(BM_DayPageFirstPaintMillionBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
