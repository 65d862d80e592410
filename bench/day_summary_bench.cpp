// Rendering a day's narrated summary: the renderer alone for each day shape,
// and the rollup plus the render from a heavy day's blocks (the target is
// under 1 ms per day).
#include <benchmark/benchmark.h>

#include "model/day/day_rollup.h"
#include "model/day/day_summary_text.h"

namespace orlune {
namespace {

constexpr std::int64_t kBenchDayStart = 1'709'510'400'000;  // 2024-03-04 00:00 UTC
constexpr std::int64_t kBenchBlockMs = 40'000;

struct HeavyDay {
  std::vector<Block> blocks;
  std::vector<ThingSummary> things;
  DaySummary summary;
};

// About 1,900 blocks from 06:00 to 23:00 over 100 things, the categories
// changing through the day.
HeavyDay heavyDay() {
  HeavyDay day;
  const std::vector<std::string> categories{"Writing", "Email", "Design", "Chat", "Research"};
  std::int64_t at = kBenchDayStart + 6 * 3'600'000;
  const std::int64_t end = kBenchDayStart + 23 * 3'600'000;
  std::int64_t i = 0;
  while (at < end) {
    Block b;
    b.id = ++i;
    b.start = at;
    b.end = at + kBenchBlockMs - 7'000 * (i % 3);
    b.durationMs = b.end - b.start;
    b.bundleID = "com.app" + std::to_string(i % 12);
    b.appName = "App " + std::to_string(i % 12);
    b.category = categories[static_cast<std::size_t>((i / 97 + i % 2) % 5)];
    b.activityType = "app";
    b.thingID = i % 100;
    day.blocks.push_back(b);
    at += kBenchBlockMs;
  }
  day.summary = DaySummary::init("2024-03-04", day.blocks);
  std::vector<std::int64_t> ms(100, 0);
  for (const Block& b : day.blocks) ms[static_cast<std::size_t>(*b.thingID)] += b.durationMs;
  for (std::int64_t id = 0; id < 100; ++id) {
    ThingSummary t;
    t.thingID = id;
    t.label = "A thing with a fairly long label number " + std::to_string(id);
    t.bundleID = "com.app" + std::to_string(id % 12);
    t.appName = "App";
    t.totalMs = ms[static_cast<std::size_t>(id)];
    t.sessions = 3;
    day.things.push_back(std::move(t));
  }
  std::stable_sort(day.things.begin(), day.things.end(),
                   [](const ThingSummary& a, const ThingSummary& b) { return a.totalMs > b.totalMs; });
  return day;
}

void BM_DaySummaryRollupAndRender(benchmark::State& state) {
  const HeavyDay day = heavyDay();
  const Calendar zone = Calendar::utc();
  for (auto _ : state) {
    const DayRollup rollup = DayRollup::init(day.summary, day.things, day.blocks, zone);
    benchmark::DoNotOptimize(renderDaySummary(rollup, state.range(0) != 0));
  }
  state.SetLabel(std::to_string(day.blocks.size()) + " blocks");
}
BENCHMARK(BM_DaySummaryRollupAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DaySummaryRender(benchmark::State& state) {
  const HeavyDay day = heavyDay();
  DayRollup rollup = DayRollup::init(day.summary, day.things, day.blocks, Calendar::utc());
  // 0: the heavy day as it is (its last three buckets); 1: one bucket; 2:
  // every bucket led by one category.
  if (state.range(0) == 1) rollup.buckets.resize(1);
  if (state.range(0) == 2) {
    for (auto& bucket : rollup.buckets) bucket.topCategories = {{"Writing", 60}, {"Email", 30}};
  }
  const DayShape shape = DayShape::make(rollup, false);
  for (auto _ : state) benchmark::DoNotOptimize(renderDaySummary(rollup, false));
  state.SetLabel("shape " + std::to_string(static_cast<int>(shape.shape.kind)));
}
BENCHMARK(BM_DaySummaryRender)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orlune
