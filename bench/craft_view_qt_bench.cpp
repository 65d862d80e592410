// The PLAN page root on a busy next week (300 events, 60 proposals):
// rebuilding the page after a change of the planning store (the content
// model, the header, the review panel and the canvas's content; target
// 5 ms) and the first paint after the store's first value arrives (target
// 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "base/main_executor.h"
#include "calendar/calendar_name_directory.h"
#include "offscreen_application.h"
#include "stores/observation_retry_timer.h"
#include "testing/database/migrated_test_database.h"
#include "ui/plan/craft_busy_week.h"
#include "ui/plan/views/craft_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace {

using namespace orlune;

QApplication& craftViewApp() { return bench::offscreenApplication(); }

struct CraftViewBench {
  CraftViewBench() {
    craftViewApp();
    plan_testing::CraftBusyWeekShape shape;
    shape.events = 300;
    shape.holds = 30;
    shape.moves = 30;
    snapshot = plan_testing::craftBusyWeek(shape, calendar);
    snapshot.calendarStatus = CalendarTruthStatus::ready;
    snapshot.mode = CraftReviewMode::of(CraftReviewMode::Kind::review);
    snapshot.finishBlocker.reset();
    snapshot.invalidProposalIDs.clear();
    snapshot.requiresStaleTransition = false;
  }

  std::unique_ptr<CraftView> view() {
    CraftView::Dependencies d{ValueObservationContext{database.queue(), main, retry, nullptr}};
    d.calendarNames = &names;
    d.calendar = [this] { return calendar; };
    d.nowMs = [] { return std::int64_t{0}; };
    auto page = std::make_unique<CraftView>(theme, localizer, std::move(d));
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->resize(1194, 938);
    return page;
  }

  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  ThreadObservationRetryTimer retry;
  const CalendarNameDirectory names;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  Calendar calendar = *Calendar::inZone("America/New_York");
  CraftReviewSnapshot snapshot;
};

void BM_CraftViewRebuildAfterStoreChange(benchmark::State& state) {
  CraftViewBench bench;
  auto page = bench.view();
  page->store().apply(bench.snapshot);
  page->renderNow();
  benchmark::DoNotOptimize(page->grab().toImage().constBits());
  std::int64_t cursor = 0;
  for (auto _ : state) {
    auto changed = bench.snapshot;
    changed.generation->cursor = ++cursor % 20;
    page->store().apply(std::move(changed));
    page->renderNow();
  }
  state.counters["renders"] = static_cast<double>(page->renders());
}
BENCHMARK(BM_CraftViewRebuildAfterStoreChange)->Unit(benchmark::kMillisecond);

void BM_CraftViewFirstPaintAfterFirstSnapshot(benchmark::State& state) {
  CraftViewBench bench;
  // Qt's fonts and style are in use already, as after any earlier page.
  {
    auto warm = bench.view();
    warm->store().apply(bench.snapshot);
    warm->renderNow();
    benchmark::DoNotOptimize(warm->grab().toImage().constBits());
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto page = bench.view();
    state.ResumeTiming();
    page->store().apply(bench.snapshot);
    page->renderNow();
    QImage frame = page->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CraftViewFirstPaintAfterFirstSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
