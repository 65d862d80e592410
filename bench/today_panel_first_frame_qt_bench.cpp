// The Today panel's first frame on a 1 M-block history (days of 2,000
// blocks, with work streams): from the panel being shown, which starts
// both of its stores on today, to its first picture, with the
// presentation built and laid out (target: under 50 ms). As in the app,
// the streams' history has been read ahead (StreamHistoryWarmer) before
// the tray is clicked. The first open of the process is measured on its
// own (fonts, styles and the stores' first reads are paid there), then
// every later open.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <memory>

#include "base/main_executor.h"
#include "database/sql/connection.h"
#include "history_fixture.h"
#include "no_retry_timer.h"
#include "offscreen_application.h"
#include "stores/day_store.h"
#include "stores/stream_history_cache.h"
#include "stores/today_panel_store.h"
#include "stores/value_observation.h"
#include "ui/panel/views/panel_view.h"
#include "ui/theme/views/live_theme.h"

namespace {

using namespace orlune;

QApplication& panelFrameApp() { return bench::offscreenApplication(); }

using PanelFrameNoRetry = bench::NoRetryTimer;

struct PanelFrameHistory {
  bench::WorkingCopy copy{bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                          "today-panel-frame"};
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  ManualMainExecutor mainExecutor;
  PanelFrameNoRetry retryTimer;
  ValueObservationContext context{*queue, mainExecutor, retryTimer, nullptr};

  PanelFrameHistory() {
    queue->write([](Connection& c) { bench::addStreamsOwningSixtyPercent(c); });
    // What the app's history warmer reads at launch.
    queue->read([&](Connection& c) {
      auto& kept = queue->derivedState<StreamHistoryCache>();
      const auto ownership = kept.ownership(c);
      kept.prepare(c, bench::dayKeyOf(panelNow()), ownership);
      return 0;
    });
  }

  // "Today" is a recorded day of the history, late in its working hours.
  static std::int64_t panelNow() {
    const std::int64_t dayStart =
        bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs + 300 * bench::kDayMs;
    return dayStart + 16 * 3'600'000;
  }
};

PanelFrameHistory& panelFrameHistory() {
  static PanelFrameHistory history;
  return history;
}

void measurePanelOpens(benchmark::State& state) {
  panelFrameApp();
  PanelFrameHistory& history = panelFrameHistory();
  const std::int64_t now = PanelFrameHistory::panelNow();
  const std::string day = bench::dayKeyOf(now);
  auto clock = [now] { return now; };
  auto utc = [] { return Calendar::utc(); };
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  DayStore dayStore(history.context, utc, {}, day, false, clock);
  TodayPanelStore panelStore({history.context, utc, {}, day, nullptr});
  auto memory = std::make_shared<TodayPanelNarrationMemory>();
  std::int64_t rows = 0;
  for (auto _ : state) {
    PanelView view(theme, {dayStore, panelStore, {}, {}, memory, clock, utc, "en_US"});
    const auto start = std::chrono::steady_clock::now();
    view.show();
    const QImage painted = view.grab().toImage();
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(painted.constBits());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    rows = static_cast<std::int64_t>(view.content()->presentation()->rows().size());
    view.hide();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["blocks"] = static_cast<double>(dayStore.storedBlocks().size());
}

// Registered first, so it is the process's first open.
void BM_TodayPanelFirstOpenMillionBlocks(benchmark::State& state) { measurePanelOpens(state); }
BENCHMARK(BM_TodayPanelFirstOpenMillionBlocks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TodayPanelFirstFrameMillionBlocks(benchmark::State& state) { measurePanelOpens(state); }
BENCHMARK(BM_TodayPanelFirstFrameMillionBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
