// The Today panel's first frame on a 1 M-block history (days of 2,000
// blocks, with work streams): from the panel being shown, which starts
// both of its stores on today, to its first picture, with the
// presentation built and laid out (target: under 50 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <memory>

#include "base/main_executor.h"
#include "history_fixture.h"
#include "stores/day_store.h"
#include "stores/today_panel_store.h"
#include "stores/value_observation.h"
#include "ui/panel/views/panel_view.h"
#include "ui/theme/views/live_theme.h"

namespace {

using namespace orlune;

QApplication& panelFrameApp() {
  static int argc = 3;
  static char name[] = "today_panel_first_frame_qt_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class PanelFrameNoRetry final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds, std::function<void()>) override {}
};

struct PanelFrameHistory {
  bench::WorkingCopy copy{bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                          "today-panel-frame"};
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  ManualMainExecutor mainExecutor;
  PanelFrameNoRetry retryTimer;
  ValueObservationContext context{*queue, mainExecutor, retryTimer, nullptr};

  PanelFrameHistory() {
    // 60 streams owning 60 % of the things.
    queue->write([](Connection& c) {
      c.run(
          "WITH RECURSIVE n(value) AS (SELECT 100000 UNION ALL SELECT value + 1 FROM n WHERE value < "
          "100059)\n"
          "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) "
          "SELECT value, 'bench:' || value, 'Stream ' || value, 0, 0 FROM n");
      c.run(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
          "SELECT 100000 + id % 60, id, 'anchor', 0 FROM things WHERE id % 10 < 6");
    });
  }
};

void BM_TodayPanelFirstFrameMillionBlocks(benchmark::State& state) {
  panelFrameApp();
  static PanelFrameHistory history;
  // "Today" is a recorded day of the history, late in its working hours.
  const std::int64_t dayStart =
      bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs + 300 * bench::kDayMs;
  const std::int64_t now = dayStart + 16 * 3'600'000;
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
BENCHMARK(BM_TodayPanelFirstFrameMillionBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
