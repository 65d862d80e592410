// The main window on a million-block history: from show() to its first
// painted frame (the target: under 100 ms). The window is built before the
// clock starts and dropped after it stops; its uncategorized fetch starts on
// show and runs off the main thread, so the frame never waits for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <memory>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "history_fixture.h"
#include "no_retry_timer.h"
#include "offscreen_application.h"
#include "stores/observation_retry_timer.h"
#include "stores/uncategorized_store.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_window.h"
#include "ui/shell/views/home_view.h"

namespace {

using namespace orlune;

QApplication& firstPaintApp() { return bench::offscreenApplication(); }

class FirstPaintMainExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
  }
};

using FirstPaintNoRetry = bench::NoRetryTimer;

// Notes the first paint a widget receives.
class FirstPaintWatch final : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

// Over the Other blocks of the history the badge's list is read from.
struct FirstPaintHistory {
  bench::WorkingCopy copy{bench::historyFixture("days", bench::HistoryShape{}), "home-first-paint"};
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
};

void BM_HomeViewShownToFirstPaint(benchmark::State& state) {
  firstPaintApp();
  FirstPaintHistory history;
  FirstPaintMainExecutor main;
  FirstPaintNoRetry retry;
  SerialExecutor background("home-first-paint");
  QtTheme qt;
  LiveTheme theme(qt);
  const auto today = [] { return dayKey(QDateTime::currentMSecsSinceEpoch(), Calendar::current()); };
  HistorySelectionStore selection(HistorySelection::dayPage(today()), SettingsSection{}, today);
  ShellMetaWrites metaWrites(*history.queue, background, main);
  for (auto _ : state) {
    UncategorizedStore uncategorized(
        ValueObservationContext{*history.queue, main, retry, nullptr, &background}, {});
    HomeView::Dependencies deps{theme, selection, uncategorized, metaWrites};
    deps.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    deps.calendar = [] { return Calendar::current(); };
    deps.onboardingCompleted = true;
    auto* home = new HomeView(std::move(deps));
    HistoryWindow window(home, selection, HistoryWindow::Options{});
    FirstPaintWatch watch;
    home->rail().installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    window.controller().show();
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    window.hide();
    // The fetch the show started ends, and its answer is delivered, before
    // the store goes.
    std::atomic<bool> drained{false};
    background.post([&drained] { drained = true; });
    while (!drained) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_HomeViewShownToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
