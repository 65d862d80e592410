// The day page's model on a busy day: the presentation of 2,000 and 5,000
// blocks built from nothing (targets 3 ms and 8 ms), and the page's whole
// model work when the open block moves on by a second (target 1 ms): the
// store's blocks read in place with the open block after them, the
// presentation with what the stored blocks come to kept, coverage, week tabs and steps, the snapshot, and
// the comparison with the previous model that decides the repaint.
#include <benchmark/benchmark.h>

#include "history_day_busy_day.h"
#include "ui/history/day/history_day_page_model.h"
#include "ui/history/day/history_day_presentation_builder.h"

namespace orlune {
namespace {

using history_day_bench::busyHistoryDay;

void BM_HistoryDayPresentationBuild(benchmark::State& state) {
  const auto day = busyHistoryDay(static_cast<int>(state.range(0)));
  const HistoryDayPresentationSources sources{day.streams, day.ownership, day.weeklyStreams,
                                              day.meetingSpans};
  const HistoryDayPresentation first = buildHistoryDayPresentation(day.day, day.blocks, sources);
  state.counters["stretches"] = static_cast<double>(first.presentableStretches.size());
  state.counters["details"] = static_cast<double>(first.stretchDetails.size());
  state.counters["meetings"] = static_cast<double>(first.meetings.size());
  for (auto _ : state) {
    std::vector<Block> blocks = day.blocks;  // the store hands over a fresh list
    benchmark::DoNotOptimize(buildHistoryDayPresentation(day.day, std::move(blocks), sources));
  }
}
BENCHMARK(BM_HistoryDayPresentationBuild)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_HistoryDayOpenBlockUpdate(benchmark::State& state) {
  const auto day = busyHistoryDay(static_cast<int>(state.range(0)));
  const std::vector<DayEvent> events;
  HistoryDayPageModelBuilder builder;
  Block open;
  open.start = day.end;
  open.appName = "Terminal";
  open.bundleID = "org.gnome.Terminal";
  open.activityType = "Coding";
  open.workType = "Coding";
  open.windowTitle = "build";
  auto inputsAt = [&](std::int64_t seconds) {
    open.end = open.start + seconds * 1000;
    open.durationMs = seconds * 1000;
    HistoryDayPageInputs inputs{day.day,     day.day,       open.end,          Calendar::utc(),  {},
                                day.streams, day.ownership, day.weeklyStreams, day.meetingSpans, events};
    inputs.storedBlocks = &day.blocks;
    inputs.openBlock = open;
    inputs.observationRecordSince = 0;
    inputs.earliestRecordedDay = "2026-11-02";
    inputs.isRecording = true;
    inputs.reconciliation = LiveCoverageReconciliation::ready();
    return inputs;
  };
  HistoryDayPageModel previous = builder.build(inputsAt(1));
  std::int64_t seconds = 1;
  std::int64_t repaints = 0;
  for (auto _ : state) {
    HistoryDayPageModel next = builder.build(inputsAt(++seconds));
    if (!(next == previous)) ++repaints;
    previous = std::move(next);
  }
  state.counters["repaints"] = static_cast<double>(repaints);
}
BENCHMARK(BM_HistoryDayOpenBlockUpdate)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
