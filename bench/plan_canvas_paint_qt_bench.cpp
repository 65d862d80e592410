// The plan page's week canvas on a busy week (60 events, 30 holds and 30
// meeting moves, overlaps and all-day items): one frame painted from
// scratch (card and five day tracks), one after the appearance changed and
// one that reuses the pictures, and the memory that making and first
// painting the canvas adds (resident set, megabytes; run that one alone,
// before anything warmed Qt's caches).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <memory>

#include "offscreen_application.h"
#include "ui/plan/craft_busy_week.h"
#include "ui/plan/craft_content_builder.h"
#include "ui/plan/craft_plan_fixtures.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace {

using namespace orlune;

QApplication& planPaintApp() { return bench::offscreenApplication(); }

CraftWeekCanvasContent planPaintBusyWeek(const Localizer& localizer, bool committed) {
  plan_testing::CraftBusyWeekShape shape;
  shape.committed = committed;
  const Calendar zone = plan_testing::planZone();
  return CraftWeekCanvasContent::of(buildCraftContentModel(plan_testing::craftBusyWeek(shape, zone),
                                                           CraftFinishState::ready(1), zone, localizer));
}

double planPaintResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_PlanCanvasPaintBusyWeek(benchmark::State& state) {
  planPaintApp();
  QtTheme qt;
  LiveTheme theme(qt);
  theme.setStoredTheme(state.range(1) != 0 ? AppearanceTheme::dark : AppearanceTheme::light);
  Localizer localizer;
  CraftWeekCanvas canvas(theme, localizer);
  canvas.setContent(planPaintBusyWeek(localizer, false));
  const int width = static_cast<int>(state.range(0));
  canvas.resize(width, canvas.heightForWidth(width));
  canvas.show();
  QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  const bool cold = state.range(2) != 0;
  for (auto _ : state) {
    // A cold frame paints every tile; a warm one (scrolling, a repaint
    // after another window passed over) blits the pictures last painted.
    if (cold) canvas.invalidatePictures();
    frame.fill(Qt::white);
    canvas.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_PlanCanvasPaintBusyWeek)
    ->ArgNames({"width", "dark", "cold"})
    ->Args({1194, 0, 1})
    ->Args({1194, 1, 1})
    ->Args({960, 0, 1})
    ->Args({1194, 0, 0})
    ->Unit(benchmark::kMillisecond);

// A frame after the appearance changed, light to dark and back in turn:
// every tile painted anew in the other colours from the layouts kept.
void BM_PlanCanvasAppearanceChange(benchmark::State& state) {
  planPaintApp();
  QtTheme qt;
  LiveTheme theme(qt);
  theme.setStoredTheme(AppearanceTheme::light);
  Localizer localizer;
  CraftWeekCanvas canvas(theme, localizer);
  canvas.setContent(planPaintBusyWeek(localizer, false));
  const int width = static_cast<int>(state.range(0));
  canvas.resize(width, canvas.heightForWidth(width));
  canvas.show();
  QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  canvas.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
  bool dark = false;
  for (auto _ : state) {
    state.PauseTiming();
    dark = !dark;
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    frame.fill(Qt::white);
    state.ResumeTiming();
    canvas.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_PlanCanvasAppearanceChange)->ArgName("width")->Arg(1194)->Unit(benchmark::kMillisecond);

// The first frame of a canvas just made and given the busy week: its
// pictures are allocated and every tile painted, as when the page opens.
// With qtWarm set, another canvas has painted an empty week before, as in
// the app where another page painted first, so Qt's process-wide first uses
// (font database, glyph caches, the raster engine's set-up) are not counted.
void BM_PlanCanvasFirstFrame(benchmark::State& state) {
  planPaintApp();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  const CraftWeekCanvasContent week = planPaintBusyWeek(localizer, false);
  const int width = static_cast<int>(state.range(0));
  if (state.range(1) != 0) {
    CraftWeekCanvas earlier(theme, localizer);
    earlier.resize(width, earlier.heightForWidth(width));
    earlier.show();
    QImage frame(earlier.size(), QImage::Format_ARGB32_Premultiplied);
    earlier.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto canvas = std::make_unique<CraftWeekCanvas>(theme, localizer);
    canvas->setContent(week);
    canvas->resize(width, canvas->heightForWidth(width));
    canvas->show();
    QImage frame(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    state.ResumeTiming();
    canvas->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(frame.constBits());
    state.PauseTiming();
    canvas.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlanCanvasFirstFrame)
    ->ArgNames({"width", "qtWarm"})
    ->Args({1194, 1})
    ->Args({960, 1})
    ->Unit(benchmark::kMillisecond);

void BM_PlanCanvasOpenMemory(benchmark::State& state) {
  planPaintApp();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  QImage frame(1194, 1200, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::white);
  double added = 0;
  if (state.range(0) != 0) {
    // Qt's fonts, glyphs and style in use already, as in the app where
    // another page painted first: an empty week painted once.
    CraftWeekCanvas earlier(theme, localizer);
    earlier.resize(1194, earlier.heightForWidth(1194));
    earlier.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  for (auto _ : state) {
    const double before = planPaintResidentMegabytes();
    auto canvas = std::make_unique<CraftWeekCanvas>(theme, localizer);
    canvas->setContent(planPaintBusyWeek(localizer, true));
    canvas->resize(1194, canvas->heightForWidth(1194));
    canvas->show();
    canvas->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    added = std::max(added, planPaintResidentMegabytes() - before);
    canvas.reset();
  }
  state.counters["addedMB"] = added;
}
BENCHMARK(BM_PlanCanvasOpenMemory)
    ->ArgName("qtWarm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
