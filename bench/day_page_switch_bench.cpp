// The day page's own work at one window switch, on a busy day of 1,100 and
// 1,500 blocks (the size of the day on screen of the 100 k and the 1 M
// history): a switch first changes the open block (the window brought to
// the front starts a new one) and then stores the block that ended, and the
// page builds its model, chronology and rows after each, as its rebuild
// does, and compares them with the ones it shows. The per-switch time
// should follow what changed, not the day: the 1,500-block figure close to
// the 1,100-block one.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "history_day_busy_day.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/day/history_day_page_model.h"

namespace orlune {
namespace {

using history_day_bench::busyHistoryDay;

// What the page shows after a rebuild.
struct Shown {
  std::optional<HistoryDayPageModel> model;
  HistoryActivityThreadPresentation thread;
  std::vector<HistoryActivityThreadRow> rows;
};

// One rebuild as the day page makes it; true when what is shown changed.
bool rebuild(HistoryDayPageModelBuilder& builder, const history_day_bench::BusyHistoryDay& day,
             const std::vector<Block>& stored, const std::optional<Block>& open, std::int64_t now,
             const std::vector<DayEvent>& events, const DayListsByStream& observationDays, Shown& shown) {
  HistoryDayPageInputs inputs{
      day.day,           day.day,          now,   Calendar::utc(), {}, day.streams, day.ownership,
      day.weeklyStreams, day.meetingSpans, events};
  inputs.storedBlocks = &stored;
  inputs.openBlock = open;
  inputs.observationRecordSince = 0;
  inputs.earliestRecordedDay = "2026-11-02";
  inputs.isRecording = true;
  inputs.reconciliation = LiveCoverageReconciliation::ready();
  HistoryDayPageModel next = builder.build(std::move(inputs));

  std::vector<const Block*> blocks;
  blocks.reserve(stored.size() + 1);
  for (const Block& block : stored) blocks.push_back(&block);
  if (open) blocks.push_back(&*open);
  HistoryActivityThreadPresentation thread = buildHistoryActivityThread(
      {std::move(blocks), next.presentation.presentableStretches, next.presentation.meetings, events,
       DayCoverage::Availability::known, next.isToday(), true, std::nullopt});
  std::vector<HistoryActivityThreadRow> rows;
  if (thread.hasData() && thread.thread->mode == HistoryActivityThread::Mode::connected) {
    std::vector<const StreamStretch*> stretches;
    for (const StreamStretch& stretch : next.presentation.presentableStretches) stretches.push_back(&stretch);
    std::vector<const HistoryActivityThreadAnnotation*> notes;
    for (const HistoryActivityThreadItem& item : thread.thread->items) {
      if (const auto* note = item.asAnnotation()) notes.push_back(note);
    }
    rows = historyActivityThreadRows(stretches, notes, next.presentation.meetings,
                                     HistoryRowSources::of(next.presentation, day.streams, observationDays));
  }
  if (shown.model && *shown.model == next && thread == shown.thread && rows == shown.rows) return false;
  shown.model = std::move(next);
  shown.thread = std::move(thread);
  shown.rows = std::move(rows);
  return true;
}

void BM_DayPageSwitch(benchmark::State& state) {
  const auto day = busyHistoryDay(static_cast<int>(state.range(0)));
  const std::vector<DayEvent> events;
  const DayListsByStream observationDays;
  std::vector<Block> stored = day.blocks;
  HistoryDayPageModelBuilder builder;
  Shown shown;
  // The open block: alternately of one of two things of the last stream, as
  // two windows brought to the front in turn give.
  const Block* worked = &day.blocks.back();
  for (auto at = day.blocks.rbegin(); at != day.blocks.rend(); ++at) {
    if (at->thingID && at->workType != "Meeting") {
      worked = &*at;
      break;
    }
  }
  const Block& last = *worked;
  auto openAt = [&](std::int64_t start, int turn) {
    Block open = last;
    open.id = 0;
    open.start = start;
    open.end = start + 2'000;
    open.durationMs = 2'000;
    open.thingID = *last.thingID + turn % 2;
    open.windowTitle = turn % 2 == 0 ? "notes.txt - Editor" : "Inbox - Mail";
    return open;
  };
  std::int64_t now = day.end + 2'000;
  std::optional<Block> open = openAt(day.end, 0);
  rebuild(builder, day, stored, open, now, events, observationDays, shown);
  std::int64_t nextID = 2'000'000;
  int turn = 0;
  std::int64_t changes = 0;
  for (auto _ : state) {
    // The switch: a new open block, then the one that ended stored.
    Block ended = *open;
    ended.id = ++nextID;
    ++turn;
    now += 2'000;
    open = openAt(ended.end, turn);
    changes += rebuild(builder, day, stored, open, now, events, observationDays, shown);
    stored.push_back(std::move(ended));
    changes += rebuild(builder, day, stored, open, now, events, observationDays, shown);
  }
  state.counters["changes"] = static_cast<double>(changes);
  state.counters["blocks"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_DayPageSwitch)->Arg(1100)->Arg(1500)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
