// The week page's grouping and sorting of 2,000 work items, every grouping
// with every sort, collapse included (target: under 2 ms each). The items'
// collation keys are made when the week's items arrive, as the page does:
// that step is measured on its own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/week/week_thing_grouping.h"

namespace {

using namespace orlune;

std::vector<ThingSummary> weekBenchItems() {
  const char* words[] = {"planner", "Review", "notes",   "PR",    "issue",
                         "Design",  "spec",   "channel", "draft", "report"};
  std::vector<ThingSummary> items;
  for (int i = 0; i < 2000; ++i) {
    ThingSummary t;
    t.thingID = i + 1;
    t.label =
        std::string(words[i % 10]) + " " + std::to_string((i * 7919) % 3001) + " " + words[(i / 10) % 10];
    t.bundleID = "org.example.app" + std::to_string(i % 37);
    t.appName = "App " + std::to_string(i % 37);
    t.category = "Category " + std::to_string(i % 12);
    t.totalMs = static_cast<std::int64_t>((i * 104729) % 7'200'000);
    t.lastEnd = 1'709'650'800'000 - static_cast<std::int64_t>((i * 15485863LL) % 604'800'000);
    t.days = 2 + i % 5;
    items.push_back(std::move(t));
  }
  return items;
}

void BM_WeekThingGroupingAndSorting(benchmark::State& state) {
  const WeekThingCatalog items(weekBenchItems());
  const auto grouping = kWeekThingGroupings[static_cast<std::size_t>(state.range(0))];
  const auto sort = kWeekThingSorts[static_cast<std::size_t>(state.range(1))];
  for (auto _ : state) {
    auto shown = collapseWeekThingGroups(groupCatalogedWeekThings(items, grouping, sort), grouping, false);
    benchmark::DoNotOptimize(shown);
  }
  state.SetLabel(std::string(rawValue(grouping)) + "/" + std::string(rawValue(sort)));
}
BENCHMARK(BM_WeekThingGroupingAndSorting)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_WeekThingCatalogOnArrival(benchmark::State& state) {
  const std::vector<ThingSummary> items = weekBenchItems();
  for (auto _ : state) {
    WeekThingCatalog catalog(items);
    benchmark::DoNotOptimize(catalog);
  }
}
BENCHMARK(BM_WeekThingCatalogOnArrival)->Unit(benchmark::kMicrosecond);

}  // namespace
