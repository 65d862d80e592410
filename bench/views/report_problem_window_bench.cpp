// The report window over a database of a million blocks: Review pressed
// until the review is drawn, its facts gathered off the UI thread; and the
// window opened until its first paint.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/qt_main_executor.h"
#include "app/report_problem_wiring.h"
#include "database/orlune_database.h"
#include "history_fixture.h"
#include "ui/diagnostics/views/report_problem_view.h"
#include "ui/diagnostics/views/report_problem_window.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

QApplication& reportBenchApp() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "report_problem_window_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// A copy of the history, written out to disk before it is read, so the
// measurements do not meet the copy's own write-back.
const std::filesystem::path& reportBenchHistory() {
  static bench::WorkingCopy copy(bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                                 "report-window");
  static const bool flushed = [] {
    const int fd = ::open(copy.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fdatasync(fd);
      ::close(fd);
    }
    return true;
  }();
  (void)flushed;
  return copy.path();
}

// The app's theme, made once as the app makes it at start.
LiveTheme& reportBenchTheme() {
  reportBenchApp();
  static QtTheme qt;
  static LiveTheme theme(qt);
  return theme;
}

// Handles the app's events until pred holds; the longest single turn of the
// loop (the UI thread's longest stall meanwhile) goes to longestTurnMs.
bool reportBenchWait(const std::function<bool()>& pred, double& longestTurnMs) {
  QElapsedTimer total;
  total.start();
  while (!pred()) {
    if (total.elapsed() > 30000) return false;
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    longestTurnMs = std::max(longestTurnMs, turn.nsecsElapsed() / 1e6);
    QThread::usleep(50);
  }
  return true;
}

// Counts the view's paints.
class ReportPaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

ReportProblemWiring::Options reportBenchOptions() {
  ReportProblemWiring::Options options;
  options.theme = &reportBenchTheme();
  return options;
}

using ReportPhase = ReportProblemModel::Phase;

// Review pressed on a form, until the review screen has painted; the facts
// are read on the wiring's queue while the UI thread keeps turning.
void runReview(benchmark::State& state, ReportProblemWiring& wiring, double& longestTurnMs) {
  ReportProblemModel& model = *wiring.model();
  ReportProblemView& view = wiring.window()->view();
  QElapsedTimer press;
  press.start();
  model.review();
  longestTurnMs = std::max(longestTurnMs, press.nsecsElapsed() / 1e6);
  if (!reportBenchWait([&] { return model.phase().kind == ReportPhase::Kind::reviewing; }, longestTurnMs)) {
    state.SkipWithError("no review");
    return;
  }
  view.repaint();
}

void BM_ReportReviewShownWarm(benchmark::State& state) {
  reportBenchApp();
  QtMainExecutor main;
  auto database = OrluneDatabase::open(reportBenchHistory());
  ReportProblemWiring wiring(*database, main, reportBenchOptions());
  wiring.open();
  wiring.model()->setWhatHappened("The week view froze after I dragged a block onto Friday.");
  double longestTurnMs = 0;
  runReview(state, wiring, longestTurnMs);  // the read connections open, the pages come in
  longestTurnMs = 0;
  for (auto _ : state) {
    runReview(state, wiring, longestTurnMs);
    state.PauseTiming();
    wiring.model()->setPhase(ReportPhase::editing());
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["longestUiTurnMs"] = longestTurnMs;
}
BENCHMARK(BM_ReportReviewShownWarm)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The first review after the database was opened: every counted table's
// pages are read for the first time. The window has been open for the
// argument's milliseconds, as while the user types a sentence (1 s), or not
// at all (Review pressed at once: the worst case, which no user meets since
// the form needs text first); its opening already opened the read
// connection (to find the crash to offer) and began reading the tables.
void BM_ReportReviewShownCold(benchmark::State& state) {
  reportBenchApp();
  QtMainExecutor main;
  double longestTurnMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto database = OrluneDatabase::open(reportBenchHistory());
    auto wiring = std::make_unique<ReportProblemWiring>(*database, main, reportBenchOptions());
    wiring->open();
    wiring->model()->setWhatHappened("The week view froze.");
    QElapsedTimer typing;
    typing.start();
    double ignored = 0;
    reportBenchWait([&] { return typing.elapsed() >= state.range(0); }, ignored);
    state.ResumeTiming();
    runReview(state, *wiring, longestTurnMs);
    state.PauseTiming();
    wiring.reset();
    database.reset();
    state.ResumeTiming();
  }
  state.counters["longestUiTurnMs"] = longestTurnMs;
}
BENCHMARK(BM_ReportReviewShownCold)
    ->Arg(1000)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// From the menu's call until the window's content has painted once: the
// model, the window and its widgets made, shown and drawn.
void BM_ReportWindowFirstPaint(benchmark::State& state) {
  reportBenchApp();
  QtMainExecutor main;
  auto database = OrluneDatabase::open(reportBenchHistory());
  double longestTurnMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto wiring = std::make_unique<ReportProblemWiring>(*database, main, reportBenchOptions());
    ReportPaintCounter counter;
    state.ResumeTiming();
    wiring->open();
    wiring->window()->view().installEventFilter(&counter);
    if (!reportBenchWait([&] { return counter.paints > 0; }, longestTurnMs)) state.SkipWithError("no paint");
    state.PauseTiming();
    wiring.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportWindowFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace orlune
