// The day's chronology on a busy day: the activity thread of 2,000 blocks
// (40 streams, ten meetings) with 150 day events (target 2 ms), built from
// the presentation the day page already holds, as on every rebuild.
#include <benchmark/benchmark.h>

#include "history_day_busy_day.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/day/history_day_presentation_builder.h"

namespace orlune {
namespace {

using history_day_bench::busyHistoryDay;

// Day events over the working day: short locks, sleeps, pauses and gaps
// without a cause, with logins and breaks in between.
std::vector<DayEvent> busyDayEvents(std::int64_t start, std::int64_t end, int count) {
  std::vector<DayEvent> events;
  const std::int64_t step = (end - start) / count;
  for (int i = 0; i < count; ++i) {
    DayEvent event;
    event.day = "2026-12-14";
    event.start = start + i * step;
    event.end = event.start + (i % 5 + 1) * 60'000;
    if (i % 6 == 5) {
      event.kind = DayEvent::Kind::login;
    } else {
      event.kind = DayEvent::Kind::unobserved;
      if (i % 6 != 4) event.cause = static_cast<UnobservedCause>(i % 5);
    }
    events.push_back(event);
  }
  return events;
}

void BM_HistoryActivityThreadBuild(benchmark::State& state) {
  const auto day = busyHistoryDay(static_cast<int>(state.range(0)));
  const HistoryDayPresentationSources sources{day.streams, day.ownership, day.weeklyStreams,
                                              day.meetingSpans};
  const HistoryDayPresentation presentation = buildHistoryDayPresentation(day.day, day.blocks, sources);
  const std::vector<DayEvent> events = busyDayEvents(day.blocks.front().start, day.end, 150);
  std::vector<const Block*> blocks;
  for (const Block& block : day.blocks) blocks.push_back(&block);
  const auto first =
      buildHistoryActivityThread({blocks, presentation.presentableStretches, presentation.meetings, events,
                                  DayCoverage::Availability::known, true, true});
  state.counters["items"] = static_cast<double>(first.thread->items.size());
  state.counters["stretches"] = static_cast<double>(presentation.presentableStretches.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        buildHistoryActivityThread({blocks, presentation.presentableStretches, presentation.meetings, events,
                                    DayCoverage::Availability::known, true, true}));
  }
}
BENCHMARK(BM_HistoryActivityThreadBuild)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
