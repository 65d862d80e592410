// The day page's first paint on a 1 M-block history (days of 2,000 blocks,
// with work streams): from the moment its day store holds its first value
// to the page drawn, with its model built (target: under 100 ms). The
// store's own read is measured by the view store benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <memory>

#include "base/main_executor.h"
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

void BM_DayPageFirstPaintMillionBlocks(benchmark::State& state) {
  dayPagePaintApp();
  static DayPagePaintHistory history;
  const std::string day =
      bench::dayKeyOf(bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs +
                      300 * bench::kDayMs + 8 * 3'600'000);
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  const DayPageEnvironment environment{history.context, theme, [] { return Calendar::utc(); },
                                       [] { return std::int64_t{4'000'000'000'000}; }};
  std::int64_t blocks = 0;
  for (auto _ : state) {
    DayPageView page(day, environment);
    page.resize(1194, 938);
    std::chrono::steady_clock::time_point valued;
    page.dayStore().addObserver([&](DayStore::Field) {
      if (valued == std::chrono::steady_clock::time_point{}) valued = std::chrono::steady_clock::now();
    });
    page.show();
    while (!page.model()) QCoreApplication::processEvents();
    const QImage painted = page.grab().toImage();
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(painted.constBits());
    state.SetIterationTime(std::chrono::duration<double>(end - valued).count());
    blocks = page.model()->presentation.blockCount;
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_DayPageFirstPaintMillionBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
