// The day page's chronology on a busy day of 2,000 blocks with work
// streams: one repaint of the page as it shows (target: under 8 ms a
// frame), and the share of one core the page takes while it stays open on
// a live day whose open block moves on every second, with the live dot
// pulsing (target: under 2 % over 60 s; ORLUNE_BENCH_SECONDS shortens the
// run).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "base/main_executor.h"
#include "history_fixture.h"
#include "no_retry_timer.h"
#include "offscreen_application.h"
#include "stores/observation_retry_timer.h"
#include "stores/value_observation.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"
#include "ui/theme/views/live_theme.h"

namespace {

using namespace orlune;

QApplication& chronologyBenchApp() { return bench::offscreenApplication(); }

// Runs posted work on the Qt event loop, as the app does.
class EventLoopExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
  }
};

using NoRetry = bench::NoRetryTimer;

struct ChronologyHistory {
  bench::WorkingCopy copy{bench::historyFixture("days-of-2000", bench::HistoryShape{20'000, 2'000}),
                          "chronology"};
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  EventLoopExecutor mainExecutor;
  NoRetry retryTimer;
  ValueObservationContext context{*queue, mainExecutor, retryTimer, nullptr};
  // The tenth day, at 19:00 UTC.
  std::int64_t dayStart =
      bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs + 9 * bench::kDayMs;
  std::string day = bench::dayKeyOf(dayStart);
  std::int64_t now = dayStart + 19 * 3'600'000;
  const std::int64_t openStart = now - 30'000;  // the open block's start; its end follows the clock

  ChronologyHistory() {
    // The day's 2,000 blocks squeezed into 08:00–18:05, so the open block
    // at 19:00 follows them; 60 streams owning 60 % of the things.
    const std::int64_t eight = dayStart + 8 * 3'600'000;
    queue->write([&](Connection& c) {
      c.runWith(
          "UPDATE blocks SET start_ts = ? + (start_ts - ?) / 4, end_ts = ? + (end_ts - ?) / 4 WHERE day = ?",
          eight, eight, eight, eight, day);
    });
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

  LiveBlock openBlock() const {
    LiveBlock block;
    block.start = openStart;
    block.appName = "Terminal";
    block.bundleID = "org.gnome.Terminal";
    block.category = "Development";
    block.activityType = "Coding";
    block.workType = "Coding";
    // A title that changes every second (a build's progress), so each
    // update reaches the page.
    block.windowTitle = "build " + std::to_string((now - openStart) / 1000);
    return block;
  }
};

ChronologyHistory& history() {
  static ChronologyHistory shared;
  return shared;
}

std::unique_ptr<DayPageView> openPage(LiveTheme& theme, bool live) {
  ChronologyHistory& h = history();
  const DayPageEnvironment environment{h.context, theme, [] { return Calendar::utc(); },
                                       [] { return history().now; }};
  auto page = std::make_unique<DayPageView>(h.day, environment);
  page->resize(1194, 938);
  if (live) {
    page->setRecording(true);
    page->setOpenBlock(h.openBlock());
  }
  page->show();
  while (!page->model()) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return page;
}

void BM_ChronologyVisibleRepaint(benchmark::State& state) {
  chronologyBenchApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  auto page = openPage(theme, true);
  QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&frame);
    page->render(&painter);
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["blocks"] = page->model()->presentation.blockCount;
  state.counters["items"] =
      page->thread().hasData() ? static_cast<double>(page->thread().thread->items.size()) : 0;
}
BENCHMARK(BM_ChronologyVisibleRepaint)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_DayPageLiveDayCpu(benchmark::State& state) {
  chronologyBenchApp();
  const char* configured = std::getenv("ORLUNE_BENCH_SECONDS");
  const int seconds = configured != nullptr ? std::max(1, std::atoi(configured)) : 60;
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  // Argument 1: the desktop asks for less motion (the dot stands still).
  DesktopAppearance desktop;
  desktop.reduceMotion = state.range(0) != 0;
  theme.setDesktopAppearance(desktop);
  auto page = openPage(theme, true);
  for (auto _ : state) {
    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      history().now += 1000;
      page->setOpenBlock(history().openBlock());
    });
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["model_changes"] = page->modelChanges();
    state.counters["timeline_rebuilds"] = page->timeline()->rebuilds();
    state.counters["blocks"] = page->model()->presentation.blockCount;
    state.counters["live_minutes_after_end"] =
        static_cast<double>(history().openStart - page->model()->presentation.lastEnd.value_or(0)) / 60'000;
  }
}
BENCHMARK(BM_DayPageLiveDayCpu)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
