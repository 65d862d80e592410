// "Open History…" on a million-block history: from the command to the main
// window's first painted frame (the target: under 100 ms). The command reads
// the latest recorded day off the main thread, then builds the window (the
// first open of a run: the home view with its day page) and shows it at
// that day. The day page's own fetch runs off the main thread and is not
// waited for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <atomic>
#include <memory>
#include <optional>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "history_fixture.h"
#include "no_retry_timer.h"
#include "stores/observation_retry_timer.h"
#include "stores/uncategorized_store.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/shell/latest_history_day.h"
#include "ui/shell/main_window_commands.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_window.h"
#include "ui/shell/views/home_view.h"

namespace {

using namespace orlune;

QApplication& openHistoryApp() {
  static int argc = 3;
  static char name[] = "main_window_open_qt_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  // Kept to the end of the process: torn down among the exit handlers, the
  // application would outlive the platform it needs.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class OpenHistoryMainExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
  }
};

using OpenHistoryNoRetry = bench::NoRetryTimer;

class OpenHistoryPaintWatch final : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

struct OpenHistoryFixture {
  bench::WorkingCopy copy{bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                          "open-history"};
  std::unique_ptr<DatabaseQueue> writer = DatabaseQueue::open(copy.path());
  std::unique_ptr<DatabaseQueue> reader = DatabaseQueue::open(copy.path());
};

void BM_OpenHistoryToWindowShown(benchmark::State& state) {
  openHistoryApp();
  OpenHistoryFixture history;
  OpenHistoryMainExecutor main;
  OpenHistoryNoRetry retry;
  SerialExecutor background("open-history");
  SerialExecutor reads("open-history reads");
  QtTheme qt;
  LiveTheme theme(qt);
  const auto today = [] { return dayKey(QDateTime::currentMSecsSinceEpoch(), Calendar::current()); };
  HistorySelectionStore selection(HistorySelection::streams(), SettingsSection{}, today);
  ShellMetaWrites metaWrites(*history.writer, background, main);
  const ValueObservationContext context{*history.writer, main, retry, nullptr, &background};
  std::string shownDay;
  for (auto _ : state) {
    selection.setCurrent(HistorySelection::streams());
    UncategorizedStore uncategorized(context, {});
    std::unique_ptr<HistoryWindow> window;
    OpenHistoryPaintWatch watch;
    MainWindowCommands::Dependencies d{selection};
    d.today = today;
    d.readLatestDay = [&](std::function<void(std::optional<std::string>)> answer) {
      reads.post([&history, &main, answer] {
        std::optional<std::string> latest;
        try {
          latest = history.reader->read([](Connection& c) { return readLatestRecordedDay(c); });
        } catch (const std::exception&) {
        }
        main.post([answer, latest] { answer(latest); });
      });
    };
    d.windowIsVisible = [&] { return window && window->isVisible(); };
    d.showWindow = [&](HistorySelection shown) {
      if (!window) {
        HomeView::Dependencies deps{theme, selection, uncategorized, metaWrites};
        deps.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
        deps.calendar = [] { return Calendar::current(); };
        deps.onboardingCompleted = true;
        deps.makeDayPage = [&](const std::string& day, QWidget* parent) {
          return new DayPageView(
              day,
              DayPageEnvironment{context, theme, [] { return Calendar::current(); },
                                 [] { return QDateTime::currentMSecsSinceEpoch(); }, &background, &selection},
              parent);
        };
        auto* home = new HomeView(std::move(deps));
        window = std::make_unique<HistoryWindow>(home, selection, HistoryWindow::Options{});
        home->installEventFilter(&watch);
      }
      window->controller().show(std::move(shown));
    };
    MainWindowCommands commands(std::move(d));
    QElapsedTimer clock;
    clock.start();
    commands.openHistory();
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    shownDay = selection.current().day;
    window->hide();
    std::atomic<bool> drained{false};
    background.post([&drained] { drained = true; });
    while (!drained) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    window.reset();
    QApplication::processEvents();
  }
  state.SetLabel("opened " + shownDay);
}
BENCHMARK(BM_OpenHistoryToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
