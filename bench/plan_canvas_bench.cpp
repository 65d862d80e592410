// The plan page's week canvas on a busy next week: the content model built
// from the planning store's snapshot (300 events, 60 proposals), and the
// lanes and frames of five days of 60 timed blocks, which every layout pass
// of the canvas computes.
#include <benchmark/benchmark.h>

#include "ui/plan/craft_busy_week.h"
#include "ui/plan/craft_canvas_placement.h"
#include "ui/plan/craft_content_builder.h"
#include "ui/plan/craft_week_timeline.h"

namespace {

using namespace orlune;

void BM_CraftContentModelBuild(benchmark::State& state) {
  const Calendar calendar = *Calendar::inZone("America/New_York");
  plan_testing::CraftBusyWeekShape shape;
  shape.events = 300;
  shape.holds = 30;
  shape.moves = 30;
  const CraftReviewSnapshot snapshot = plan_testing::craftBusyWeek(shape, calendar);
  const CraftFinishState finish = CraftFinishState::ready(1);
  const Localizer english;
  std::size_t blocks = 0;
  for (auto _ : state) {
    CraftContentModel model = buildCraftContentModel(snapshot, finish, calendar, english);
    blocks = 0;
    for (const auto& day : model.days) blocks += day.blocks.size();
    benchmark::DoNotOptimize(model);
  }
  state.counters["events"] = static_cast<double>(snapshot.events.size());
  state.counters["proposals"] = static_cast<double>(snapshot.items.size());
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_CraftContentModelBuild)->Unit(benchmark::kMicrosecond);

// Five columns of 60 timed blocks each, stacked into overlapping clusters,
// with proposed holds among them.
std::vector<CraftCanvasDayModel> placementWeek() {
  std::vector<CraftCanvasDayModel> days(5);
  std::uint64_t seed = 11;
  auto next = [&seed](std::uint64_t below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 33) % below;
  };
  for (std::size_t d = 0; d < days.size(); ++d) {
    days[d].day = "2025-03-0" + std::to_string(3 + d);
    for (int i = 0; i < 60; ++i) {
      CraftCanvasBlockModel block;
      block.id = "event-" + std::to_string(d * 100 + static_cast<std::size_t>(i));
      block.displayStartMinute = 480 + static_cast<double>(next(600));
      block.displayEndMinute = block.displayStartMinute + 5 + static_cast<double>(next(120));
      block.start = static_cast<std::int64_t>(block.displayStartMinute * 60'000);
      block.end = static_cast<std::int64_t>(block.displayEndMinute * 60'000);
      block.state = next(6) == 0 ? CraftCanvasBlockState::proposedHold : CraftCanvasBlockState::scheduled;
      days[d].blocks.push_back(block);
    }
  }
  return days;
}

void BM_CraftCanvasPlacementsAndFrames(benchmark::State& state) {
  const std::vector<CraftCanvasDayModel> days = placementWeek();
  const CraftWeekTimeline timeline = CraftWeekTimeline::make(days);
  const double height = timeline.timedHeight(CraftWeekTimeline::kWeekTimedMinimum);
  const std::int64_t minimum = timeline.minimumVisualDurationMs(height);
  std::size_t lanes = 0;
  for (auto _ : state) {
    double widths = 0;
    for (const CraftCanvasDayModel& day : days) {
      std::vector<const CraftCanvasBlockModel*> timed;
      timed.reserve(day.blocks.size());
      for (const CraftCanvasBlockModel& block : day.blocks) {
        if (!block.isAllDay) timed.push_back(&block);
      }
      const auto placements = CraftCanvasPlacement::placements(timed, minimum);
      for (const CraftCanvasPlacement& placement : placements) {
        widths += CraftCanvasPlacement::frame(placement, 180).width;
        lanes = std::max(lanes, static_cast<std::size_t>(placement.laneCount));
      }
    }
    benchmark::DoNotOptimize(widths);
  }
  state.counters["mostLanes"] = static_cast<double>(lanes);
}
BENCHMARK(BM_CraftCanvasPlacementsAndFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
