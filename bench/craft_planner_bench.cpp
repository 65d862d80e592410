// Draft generation for a generated week. Target: under 20 ms for a week with
// 60 meetings.

#include <benchmark/benchmark.h>

#include "model/planning/craft_planner.h"
#include "model/planning/generated_week.h"  // from tests/

namespace {

using orlune::planning_testing::generatedWeek;
using orlune::planning_testing::GeneratedWeekShape;

void BM_GenerateDraftForAWeek(benchmark::State& state) {
  GeneratedWeekShape shape;
  shape.meetings = static_cast<int>(state.range(0));
  shape.sampleWeeks = 12;
  const orlune::CraftPlannerInput input = generatedWeek(42, shape);
  std::size_t proposals = 0;
  for (auto _ : state) {
    const orlune::CraftGeneratedDraft draft = orlune::CraftPlanner::generateDraft(input);
    proposals = draft.consolidations.size() + draft.standaloneHolds.size();
    benchmark::DoNotOptimize(draft);
  }
  state.counters["proposals"] = static_cast<double>(proposals);
}
BENCHMARK(BM_GenerateDraftForAWeek)->Arg(60)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace
