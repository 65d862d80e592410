// The Today panel's first frame: from the panel being shown, which starts
// both of its stores on today, to its first picture, with the presentation
// built and laid out (target: under 50 ms). On the example history at the
// end of its last day, a person's afternoon of stretches, meetings and
// streams as the app derived them; and on a 1 M-block history whose days
// of 2,000 blocks switch app and stream at every block. As in the app, the
// streams' history has been read ahead (StreamHistoryWarmer) before the
// tray is clicked. Each history's first open is measured on its own (the
// stores' first reads are paid there, and by the first of the process its
// fonts and styles), then every later open.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/main_executor.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "example_history_fixture.h"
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

// The example history, "today" its last day at the end of its recording.
struct PanelFrameExampleHistory {
  explicit PanelFrameExampleHistory(const bench::ExampleHistory& example)
      : copy(example.journal, "today-panel-frame-example") {
    queue->read([&](Connection& c) {
      auto& kept = queue->derivedState<StreamHistoryCache>();
      const auto ownership = kept.ownership(c);
      kept.prepare(c, example.lastDay, ownership);
      return 0;
    });
  }
  bench::WorkingCopy copy;
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  ManualMainExecutor mainExecutor;
  PanelFrameNoRetry retryTimer;
  ValueObservationContext context{*queue, mainExecutor, retryTimer, nullptr};
};

// The stores' values reach the panel through the main executor, as the
// app's main loop delivers them, before its first picture.
void measurePanelOpens(benchmark::State& state, ValueObservationContext& context, ManualMainExecutor& main,
                       std::int64_t now, const Calendar& calendar) {
  panelFrameApp();
  const std::string day = dayKey(now, calendar);
  auto clock = [now] { return now; };
  auto zone = [calendar] { return calendar; };
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  DayStore dayStore(context, zone, {}, day, false, clock);
  TodayPanelStore panelStore({context, zone, {}, day, nullptr});
  auto memory = std::make_shared<TodayPanelNarrationMemory>();
  std::int64_t rows = 0;
  for (auto _ : state) {
    PanelView view(theme, {dayStore, panelStore, {}, {}, memory, clock, zone, "en_US"});
    const auto start = std::chrono::steady_clock::now();
    view.show();
    main.runPending();
    QCoreApplication::processEvents();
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

void measureMillionBlockPanelOpens(benchmark::State& state) {
  measurePanelOpens(state, panelFrameHistory().context, panelFrameHistory().mainExecutor,
                    PanelFrameHistory::panelNow(), Calendar::utc());
}

void measureExamplePanelOpens(benchmark::State& state) {
  static const std::optional<bench::ExampleHistory> example = bench::exampleHistory();
  if (!example) {
    state.SkipWithError(bench::kNoExampleHistory);
    return;
  }
  static PanelFrameExampleHistory history(*example);
  measurePanelOpens(state, history.context, history.mainExecutor, example->nowMs, example->calendar());
}

// Registered first, so it is the process's first open.
void BM_TodayPanelFirstOpenExampleDay(benchmark::State& state) { measureExamplePanelOpens(state); }
BENCHMARK(BM_TodayPanelFirstOpenExampleDay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TodayPanelFirstFrameExampleDay(benchmark::State& state) { measureExamplePanelOpens(state); }
BENCHMARK(BM_TodayPanelFirstFrameExampleDay)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first open of this history's stores (the process's fonts and styles
// were paid above).
void BM_TodayPanelFirstOpenMillionBlocks(benchmark::State& state) { measureMillionBlockPanelOpens(state); }
BENCHMARK(BM_TodayPanelFirstOpenMillionBlocks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TodayPanelFirstFrameMillionBlocks(benchmark::State& state) { measureMillionBlockPanelOpens(state); }
BENCHMARK(BM_TodayPanelFirstFrameMillionBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
