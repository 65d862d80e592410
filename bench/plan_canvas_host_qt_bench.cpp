// The plan page's host on the year-sized history made to look planned, with
// the planner's draft of the following week stored: what opening the page
// adds (resident set, megabytes: the store's first snapshot, the content
// built from it, the canvas made and painted once) and how long that takes.
// With ORLUNE_GRAB_DIR set, the opened page is kept there as a picture in
// the light and the dark appearance.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <fstream>
#include <memory>

#include "base/main_executor.h"
#include "calendar/calendar_name_directory.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_queries.h"
#include "offscreen_application.h"
#include "planned_year_history.h"
#include "stores/craft_store.h"
#include "stores/observation_retry_timer.h"
#include "testing/year_history/year_history.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/plan/views/plan_canvas_host.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace {

using namespace orlune;

QApplication& planHostApp() { return bench::offscreenApplication(); }

double planHostResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void planHostKeep(QWidget& page, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  QApplication::processEvents();
  page.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

void BM_PlanCanvasHostOpenOnYearHistory(benchmark::State& state) {
  planHostApp();
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const bench::PlannedBenchWeek week = bench::preparePlannedHistory(*queue, copy.summary(), calendar);
  // The finalized days' focus runs stored as the planning thread leaves them.
  bench::storePlannedFocusRuns(*queue, calendar);
  queue->derivedState<CraftFocusRunCache>().clear();
  const CraftQueries queries{*queue, calendar};
  std::int64_t proposals = 0;
  queue->write([&](Connection& c) {
    const auto input = queries.plannerInput(c, week.start, week.end, week.generation);
    proposals = static_cast<std::int64_t>(
        CraftPersistence{c}.activateDraft(CraftPlanner::generateDraft(input), 0).proposals.size());
  });
  queue->derivedState<CraftFocusRunCache>().clear();
  // Today is the Friday before the planned week.
  const std::int64_t now = *dayStartMs(week.start, calendar) - 3 * 86'400'000LL + 12 * 3'600'000LL;

  ManualMainExecutor mainExecutor;
  ThreadObservationRetryTimer retryTimer;
  const CalendarNameDirectory names;
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  double added = 0;
  std::size_t blocks = 0;
  // With warm set, the week's snapshot has been read once before, so the
  // database's page cache holds it (as after any earlier visit of the page).
  if (state.range(0) != 0) {
    const double before = planHostResidentMegabytes();
    queue->read([&](Connection& c) {
      return CraftStore::fetchSnapshot(c, week.start, week.end, *queue, calendar, names).events.size();
    });
    queue->derivedState<CraftFocusRunCache>().clear();
    state.counters["firstReadMB"] = planHostResidentMegabytes() - before;
    // Qt's fonts, glyphs and style are in use already, as in the app where
    // another page painted first.
    CraftWeekCanvas earlier(theme, localizer);
    earlier.resize(1194, earlier.heightForWidth(1194));
    benchmark::DoNotOptimize(earlier.grab().toImage().constBits());
  }
  for (auto _ : state) {
    const double before = planHostResidentMegabytes();
    PlanCanvasHost::Dependencies dependencies;
    dependencies.calendar = [calendar] { return calendar; };
    dependencies.nowMs = [now] { return now; };
    dependencies.calendarNames = &names;
    auto host = std::make_unique<PlanCanvasHost>(
        theme, localizer, ValueObservationContext{*queue, mainExecutor, retryTimer, nullptr}, dependencies);
    host->resize(1194, 938);
    host->show();
    QImage frame = host->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
    added = std::max(added, planHostResidentMegabytes() - before);
    blocks = 0;
    for (const auto& day : host->canvas().content().days) blocks += day.blocks.size();
    state.PauseTiming();
    planHostKeep(*host, QStringLiteral("plan-host-year-light"));
    theme.setStoredTheme(AppearanceTheme::dark);
    planHostKeep(*host, QStringLiteral("plan-host-year-dark"));
    theme.setStoredTheme(AppearanceTheme::light);
    host.reset();
    state.ResumeTiming();
  }
  state.counters["addedMB"] = added;
  state.counters["proposals"] = static_cast<double>(proposals);
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_PlanCanvasHostOpenOnYearHistory)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
