// The chronology's rows: layout and assembly of a busy day of 60 stretches
// over eight streams, 10 meetings and 40 notes (target under 1 ms), and the
// day page's whole model refresh of a 2,000-block day: presentation,
// activity thread and rows (target under 6 ms).
#include <benchmark/benchmark.h>

#include "history_day_busy_day.h"
#include "model/streams/shared_day_list.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/day/history_day_presentation_builder.h"

namespace orlune {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kRowsDayStart = 1'797'206'400'000 + 8 * 3'600'000;

Block rowsBenchBlock(std::int64_t id, std::int64_t start, std::int64_t minutes, int variant) {
  static const char* const kApps[] = {"Editor", "Terminal", "Firefox", "Mail", "Figma"};
  static const char* const kTypes[] = {"Coding", "Reading", "Chatting", "Design", "Writing", "Planning"};
  Block b;
  b.id = id;
  b.start = start;
  b.end = start + minutes * kMinuteMs;
  b.durationMs = b.end - b.start;
  b.appName = kApps[variant % 5];
  b.bundleID = "org.example." + b.appName;
  b.activityType = "app";
  b.workType = kTypes[variant % 6];
  b.category = "Development";
  b.entity = "Item " + std::to_string(variant % 7);
  if (variant % 3 == 0) b.siteDomain = "site" + std::to_string(variant % 4) + ".example";
  return b;
}

struct RowsBenchDay {
  std::vector<StreamStretch> stretches;
  std::vector<HistoryMeeting> meetings;
  std::vector<HistoryActivityThreadAnnotation> notes;
  HistoryRowSources sources;

  RowsBenchDay() {
    for (std::int64_t id = 1; id <= 8; ++id) {
      StreamSummary s;
      s.id = id;
      s.name = "Stream " + std::to_string(id);
      sources.streams.push_back(s);
      sources.observationDays[id] = {"2026-12-13", "2026-12-14"};
    }
    for (int i = 0; i < 60; ++i) {
      StreamStretch s;
      s.streamID = 1 + i % 8;
      s.start = kRowsDayStart + i * 11 * kMinuteMs;
      const std::int64_t minutes = 6 + (i * 7) % 30;
      for (int b = 0; b < 4; ++b)
        s.blocks.push_back(
            rowsBenchBlock(i * 10 + b + 1, s.start + b * minutes * kMinuteMs / 4, minutes / 4 + 1, i + b));
      s.end = s.blocks.back().end;
      for (const Block& b : s.blocks) s.trackedMs += b.durationMs;
      // The day page passes the presentation's summary and story input of
      // every stretch.
      const std::string key = s.id();
      sources.summaries[key] = HistoryStretchSummary::of(s.blocks);
      HistoryStretchStoryInput& input = sources.storyInputs[key];
      for (const Block& b : s.blocks) {
        input.totalMs += b.durationMs;
        input.activityDurations[*b.workType] += b.durationMs;
        input.entityDurations[*b.entity] += b.durationMs;
      }
      stretches.push_back(std::move(s));
    }
    for (int i = 0; i < 10; ++i) {
      HistoryMeeting m;
      m.start = kRowsDayStart + (i * 66 + 30) * kMinuteMs;
      m.end = m.start + 20 * kMinuteMs;
      m.attendees = {"Ana", "Bo", "Cy", "Di"};
      meetings.push_back(std::move(m));
    }
    for (int i = 0; i < 40; ++i) {
      HistoryActivityThreadAnnotation a;
      a.start = kRowsDayStart + (i * 17 + 3) * kMinuteMs;
      a.end = *a.start + 2 * kMinuteMs;
      a.text = "Reading in Firefox";
      a.source = "stored:" + std::to_string(i);
      notes.push_back(std::move(a));
    }
  }
};

void BM_ChronologyRowsBusyDay(benchmark::State& state) {
  const RowsBenchDay day;
  std::size_t rows = 0;
  for (auto _ : state) {
    auto laid = historyActivityThreadRows(day.stretches, day.notes, day.meetings, day.sources);
    rows = laid.size();
    benchmark::DoNotOptimize(laid);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ChronologyRowsBusyDay)->Unit(benchmark::kMicrosecond);

// Everything the day page derives from its store's values on a rebuild.
void BM_DayPageModelRefresh(benchmark::State& state) {
  const auto day = history_day_bench::busyHistoryDay(static_cast<int>(state.range(0)));
  const HistoryDayPresentationSources sources{day.streams, day.ownership, day.weeklyStreams,
                                              day.meetingSpans};
  std::vector<const Block*> blocks;
  for (const Block& block : day.blocks) blocks.push_back(&block);
  const DayListsByStream observationDays;
  std::size_t rows = 0;
  for (auto _ : state) {
    HistoryDayPresentation presentation = buildHistoryDayPresentation(day.day, day.blocks, sources);
    HistoryActivityThreadPresentation thread = buildHistoryActivityThread({blocks,
                                                                           presentation.presentableStretches,
                                                                           presentation.meetings,
                                                                           {},
                                                                           DayCoverage::Availability::known,
                                                                           true,
                                                                           true});
    std::vector<const StreamStretch*> stretches;
    for (const StreamStretch& s : presentation.presentableStretches) stretches.push_back(&s);
    std::vector<const HistoryActivityThreadAnnotation*> notes;
    for (const HistoryActivityThreadItem& item : thread.thread->items) {
      if (const auto* note = item.asAnnotation()) notes.push_back(note);
    }
    auto laid = historyActivityThreadRows(stretches, notes, presentation.meetings,
                                          HistoryRowSources::of(presentation, day.streams, observationDays));
    rows = laid.size();
    benchmark::DoNotOptimize(laid);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DayPageModelRefresh)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
