// Builds the Today panel model for a busy day of 2,000 segments: streams,
// items, apps and personal time, meetings and idle gaps. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "model/today/today_panel_model.h"
#include "today_busy_day.h"

namespace orlune {
namespace {

void BM_TodayPanelModelBuild(benchmark::State& state) {
  const DaySnapshot day = today_bench::busyDay(static_cast<int>(state.range(0)));
  const Calendar calendar = Calendar::utc();
  std::optional<TodayNarration::Memory> memory;
  for (auto _ : state) {
    auto model = TodayPanelModel::build(day, calendar, TodayRestOfDay::clear(), memory);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_TodayPanelModelBuild)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
