// The Today panel's per-render work: the presentation of a 3,000-block day
// (target under 4 ms), the narration's flow layout of 80 words (under
// 50 µs) and the panel store's rest-of-day answer from its minute cache
// (under 1 µs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/main_executor.h"
#include "database/sql/database_queue.h"
#include "no_retry_timer.h"
#include "stores/observation_retry_timer.h"
#include "stores/today_panel_store.h"
#include "today_busy_day.h"
#include "ui/panel/narration_flow.h"
#include "ui/panel/today_panel_presentation.h"

namespace orlune {
namespace {

TodayPanelPresentation::Inputs panelBenchInputs(int blocks) {
  TodayPanelPresentation::Inputs inputs;
  inputs.snapshot = today_bench::busyDay(blocks);
  inputs.calendar = Calendar::utc();
  inputs.locale = "en_US";
  inputs.hasLoaded = true;
  inputs.hasAnyStream = true;
  inputs.rest = TodayRestOfDay::clear();
  for (int id = 1; id <= 5; ++id) {
    StreamSummary stream;
    stream.id = id;
    stream.anchorKey = "repo:stream-" + std::to_string(id);
    stream.name = "Stream " + std::to_string(id);
    inputs.streams.push_back(stream);
  }
  return inputs;
}

void BM_TodayPanelPresentation(benchmark::State& state) {
  const auto inputs = panelBenchInputs(static_cast<int>(state.range(0)));
  TodayPanelNarrationMemory memory;
  for (auto _ : state) {
    auto presentation = TodayPanelPresentation::build(inputs, memory);
    // What the widgets read of it on one render.
    benchmark::DoNotOptimize(presentation.headerText());
    benchmark::DoNotOptimize(presentation.rows());
    benchmark::DoNotOptimize(presentation.segments());
    benchmark::DoNotOptimize(presentation.restLine());
    benchmark::DoNotOptimize(presentation.barAccessibilityLabel());
    benchmark::DoNotOptimize(presentation.pickBackUpDetail());
  }
}
BENCHMARK(BM_TodayPanelPresentation)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_NarrationFlowLayout(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  std::vector<FlowSize> sizes;
  for (int i = 0; i < words; ++i) sizes.push_back({18.0 + (i * 37) % 50, 16});
  sizes.push_back({10, 16});
  NarrationFlowLayout layout;
  layout.lineHeight = 19;
  for (int i = 9; i < words; i += 14) layout.sentenceEnds.push_back(static_cast<std::size_t>(i));
  for (auto _ : state) {
    benchmark::DoNotOptimize(layout.sizeThatFits(sizes, 356.0));
    benchmark::DoNotOptimize(layout.place(sizes, 17, 16, 356));
  }
}
BENCHMARK(BM_NarrationFlowLayout)->Arg(80)->Unit(benchmark::kMicrosecond);

using PanelBenchRetryTimer = bench::NoRetryTimer;

void BM_TodayPanelRestOfDayCacheHit(benchmark::State& state) {
  const auto file =
      std::filesystem::temp_directory_path() / ("today-panel-bench-" + std::to_string(::getpid()) + ".db");
  {
    auto queue = DatabaseQueue::open(file);
    ManualMainExecutor main;
    PanelBenchRetryTimer retry;
    TodayPanelStore store(
        {{*queue, main, retry, nullptr}, [] { return Calendar::utc(); }, {}, "2026-12-14", nullptr});
    TodayRestOfDayInputs inputs;
    inputs.calendarStatus = CalendarTruthStatus::ready;
    inputs.day = "2026-12-14";
    const std::int64_t start = today_bench::kBenchDayStart;
    inputs.workingIntervals = {{start + 3'600'000, start + 9 * 3'600'000}};
    for (int i = 0; i < 12; ++i) {
      CraftPlanningEvent event;
      event.rowID = i + 1;
      event.start = start + i * 1'800'000;
      event.end = event.start + 1'200'000;
      event.day = inputs.day;
      event.availability = "busy";
      event.title = "Event " + std::to_string(i);
      inputs.events.push_back(event);
    }
    store.setRestInputs(inputs);
    const std::int64_t now = start + 4 * 3'600'000;
    benchmark::DoNotOptimize(store.restOfDay(now));
    for (auto _ : state) benchmark::DoNotOptimize(store.restOfDay(now));
    state.counters["computations"] = static_cast<double>(store.restComputations());
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_TodayPanelRestOfDayCacheHit)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace orlune
