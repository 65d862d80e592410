// This week's or a past week's content from the plan-week store's value:
// building the five days, labels, statuses, the chart and the calendar
// options of a 300-event week (target 1 ms).
#include <benchmark/benchmark.h>

#include "ui/plan/plan_busy_week.h"
#include "ui/plan/plan_week_content_model.h"

namespace {

using namespace orlune;

void BM_PlanWeekContentModelOfBusyWeek(benchmark::State& state) {
  const Calendar calendar = *Calendar::inZone("America/New_York");
  plan_testing::CraftBusyWeekShape shape;
  shape.events = 300;
  const PlanWeekSnapshot snapshot = plan_testing::planBusyWeek(shape, calendar);
  const Localizer localizer;
  for (auto _ : state) {
    PlanWeekContentModel model = PlanWeekContentModel::make(snapshot, calendar, localizer);
    benchmark::DoNotOptimize(model.days.data());
  }
}
BENCHMARK(BM_PlanWeekContentModelOfBusyWeek)->Unit(benchmark::kMicrosecond);

}  // namespace
