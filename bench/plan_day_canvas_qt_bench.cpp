// The narrow plan page: painting the busiest single day of a 300-event week
// (target 8 ms a frame), and switching to another week, from the store's
// value to the first painted frame of its content (target 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "offscreen_application.h"
#include "ui/plan/plan_busy_week.h"
#include "ui/plan/plan_week_content_model.h"
#include "ui/plan/views/craft_day_canvas.h"
#include "ui/plan/views/plan_week_content_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace {

using namespace orlune;

struct PlanDayBench {
  PlanDayBench() {
    bench::offscreenApplication();
    plan_testing::CraftBusyWeekShape shape;
    shape.events = 300;
    snapshot = plan_testing::planBusyWeek(shape, calendar);
    model = PlanWeekContentModel::make(snapshot, calendar, localizer);
    for (const auto& day : model.days) {
      if (busiest == nullptr || day.blocks.size() > busiest->blocks.size()) busiest = &day;
    }
  }

  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  Calendar calendar = *Calendar::inZone("America/New_York");
  PlanWeekSnapshot snapshot;
  PlanWeekContentModel model;
  const CraftCanvasDayModel* busiest = nullptr;
};

void BM_PlanDayCanvasPaintBusyDay(benchmark::State& state) {
  PlanDayBench bench;
  CraftDayCanvas canvas(bench.theme, bench.localizer);
  canvas.setAttribute(Qt::WA_DontShowOnScreen);
  canvas.setDay(*bench.busiest, 330);
  canvas.resize(440, canvas.heightForWidth(440));
  QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    frame.fill(Qt::transparent);
    canvas.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["blocks"] = static_cast<double>(bench.busiest->blocks.size());
}
BENCHMARK(BM_PlanDayCanvasPaintBusyDay)->Unit(benchmark::kMillisecond);

void BM_PlanWeekSwitchToFirstPaint(benchmark::State& state) {
  PlanDayBench bench;
  PlanWeekContentView view(bench.theme, bench.localizer, [](std::string) {});
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(730, 900);
  view.show();
  const PlanWeekSnapshot other =
      plan_testing::planBusyWeek({300, 30, 30, false, 11}, bench.calendar, "2025-03-10");
  bool flip = false;
  for (auto _ : state) {
    const PlanWeekSnapshot& value = flip ? bench.snapshot : other;
    flip = !flip;
    view.setModel(PlanWeekContentModel::make(value, bench.calendar, bench.localizer), value.weekStart);
    QImage frame = view.grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_PlanWeekSwitchToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
