// The day's build: one civil day's chapter facts and identity rows.
#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune::YouProfileChapterFactBuilder {

namespace {

namespace ChapterYPA = YouProfileAnalytics;

// The key of the tool table; ordered by tool key, then the entry point's raw
// value ("desktop" < "terminal" < "web"), then the work-type name. It views
// the texts of the activities, which outlive the table.
struct ChapterToolKindKey {
  std::string_view tool;
  YouProfileTool::EntryPoint entry = YouProfileTool::EntryPoint::desktop;
  std::string_view kind;

  bool operator<(const ChapterToolKindKey& other) const {
    return std::make_tuple(tool, toolEntryPointRawValue(entry), kind) <
           std::make_tuple(other.tool, toolEntryPointRawValue(other.entry), other.kind);
  }
};

// The total of the part of interval inside sorted, disjoint intervals.
std::int64_t chapterOverlapMs(const Interval& interval, const Intervals& sortedDisjoint) {
  auto it = std::upper_bound(sortedDisjoint.begin(), sortedDisjoint.end(), interval.start,
                             [](std::int64_t start, const Interval& i) { return start < i.end; });
  std::int64_t total = 0;
  for (; it != sortedDisjoint.end() && it->start < interval.end; ++it) {
    total += std::max<std::int64_t>(std::min(interval.end, it->end) - std::max(interval.start, it->start), 0);
  }
  return total;
}

std::int64_t chapterBuildLength(const Activity& a) {
  return std::max<std::int64_t>(a.interval.end - a.interval.start, 0);
}

Intervals chapterKeepAtLeast(const Intervals& intervals, std::int64_t minimum) {
  Intervals out;
  for (const auto& i : intervals) {
    if (i.end - i.start >= minimum) out.push_back(i);
  }
  return out;
}

std::vector<std::int64_t> chapterLengths(const Intervals& intervals) {
  std::vector<std::int64_t> out;
  out.reserve(intervals.size());
  for (const auto& i : intervals) out.push_back(i.end - i.start);
  return out;
}

}  // namespace

std::pair<YouProfileChapterFacts, IdentityRows> build(const Input& input) {
  YouProfileChapterFacts facts;
  IdentityRows rows;

  const Intervals recorded = ChapterYPA::subtracting({{input.dayStart, input.dayEnd}}, input.unobserved);
  const Activities active = clip(input.activities, recorded);
  const Intervals recordedMeetings =
      ChapterYPA::intersection(ChapterYPA::mergedIntervals(input.detectedMeetings), recorded);
  const Intervals free = ChapterYPA::mergedIntervals(ChapterYPA::subtracting(recorded, recordedMeetings));
  Intervals activeIntervals;
  activeIntervals.reserve(active.size());
  for (const auto& a : active) activeIntervals.push_back(a.interval);
  activeIntervals = ChapterYPA::mergedIntervals(std::move(activeIntervals));
  // The groups (the activities cut to each free stretch) matter to the
  // stretches only by their merged intervals.
  std::vector<Intervals> groups;
  groups.reserve(free.size());
  for (const auto& f : free) groups.push_back(ChapterYPA::intersection(activeIntervals, {f}));

  const Intervals longStretches =
      chapterKeepAtLeast(stretchesOfIntervals(groups, kChapterStretchGapMs), kChapterStretchMinimumMs);
  const Intervals sessions =
      chapterKeepAtLeast(stretchesOfIntervals(groups, kChapterSessionGapMs), kChapterSessionMinimumMs);

  std::map<ChapterToolKindKey, std::pair<YouProfileTool, std::int64_t>> tools;
  std::map<std::string, std::pair<YouProfileChapterFacts::WorkItemKind, std::int64_t>> items;
  std::map<std::int64_t, std::int64_t> streams;
  std::map<std::string, std::int64_t> personal;
  Intervals work;
  Intervals personalIntervals;
  Intervals unknown;
  for (const auto& a : active) {
    const std::int64_t d = chapterBuildLength(a);
    const std::int64_t focus = chapterOverlapMs(a.interval, longStretches);
    auto& kind = facts.kinds[a.workType];
    kind.focusMs += focus;
    kind.otherMs += d - focus;
    switch (a.workClass) {
      case WorkClass::work:
        work.push_back(a.interval);
        break;
      case WorkClass::personal:
        personalIntervals.push_back(a.interval);
        break;
      case WorkClass::unknown:
        unknown.push_back(a.interval);
        break;
    }
    if (a.workClass == WorkClass::personal) {
      personal[a.category] += d;
    } else if (a.tool) {
      auto& entry = tools[{a.tool->key, a.tool->entryPoint, a.workType}];
      entry.first = *a.tool;  // the latest name seen
      entry.second += d;
    }
    if (a.workItem && input.itemKey) {
      auto& entry = items[input.itemKey(a.workItem->identity)];
      entry.first = a.workItem->kind;
      entry.second += d;
    }
    if (a.streamID && a.workClass != WorkClass::personal) streams[*a.streamID] += d;
  }

  for (const auto& [key, entry] : tools) {
    rows.push_back({"tool_hours", std::string(key.kind), std::string(toolEntryPointRawValue(key.entry)), 0,
                    std::string(key.tool), entry.first.name, 1, entry.second});
  }
  for (const auto& [streamID, ms] : streams) {
    const std::string key = "stream:" + std::to_string(streamID);
    rows.push_back({"stream_hours", "time", "stream", 0, key, key, 1, ms});
  }
  auto sessionIdentityRows = sessionRows(sessions, active);
  rows.insert(rows.end(), std::make_move_iterator(sessionIdentityRows.begin()),
              std::make_move_iterator(sessionIdentityRows.end()));

  std::vector<std::size_t> blockOrder(input.plannedBlocks.size());
  std::iota(blockOrder.begin(), blockOrder.end(), std::size_t{0});
  std::stable_sort(blockOrder.begin(), blockOrder.end(), [&](std::size_t a, std::size_t b) {
    return input.plannedBlocks[a].interval.start < input.plannedBlocks[b].interval.start;
  });
  for (std::size_t n = 0; n < blockOrder.size(); ++n) {
    auto [fact, blockRows] = plannedBlocks(input.plannedBlocks[blockOrder[n]], static_cast<std::int64_t>(n),
                                           active, recordedMeetings, input.calendar);
    facts.plannedBlocks.push_back(fact);
    rows.insert(rows.end(), std::make_move_iterator(blockRows.begin()),
                std::make_move_iterator(blockRows.end()));
  }

  if (!activeIntervals.empty()) {
    facts.firstActivityMinute = minuteOfDay(activeIntervals.front().start, input.calendar);
    facts.lastActivityMinute = minuteOfDay(activeIntervals.back().end - 1, input.calendar);
  }
  facts.activeMs = ChapterYPA::total(activeIntervals);
  facts.longStretchesMs = chapterLengths(longStretches);
  facts.workingSessionsMs = chapterLengths(sessions);
  facts.recordedMeetings.count = static_cast<std::int64_t>(recordedMeetings.size());
  facts.recordedMeetings.durationMs = ChapterYPA::total(recordedMeetings);
  facts.recordedMeetings.millisecondsByHalfHour =
      ChapterYPA::halfHourTotals(recordedMeetings, input.dayStart, input.calendar);
  if (input.calendarMeetings) {
    facts.calendarMeetings = calendarMeetingKinds(*input.calendarMeetings, input.dayStart, input.dayEnd);
  }
  facts.workClassByHalfHour.work = ChapterYPA::halfHourTotals(ChapterYPA::mergedIntervals(std::move(work)),
                                                              input.dayStart, input.calendar);
  facts.workClassByHalfHour.personal = ChapterYPA::halfHourTotals(
      ChapterYPA::mergedIntervals(std::move(personalIntervals)), input.dayStart, input.calendar);
  facts.workClassByHalfHour.unclassified = ChapterYPA::halfHourTotals(
      ChapterYPA::mergedIntervals(std::move(unknown)), input.dayStart, input.calendar);
  facts.personalByCategory = std::move(personal);
  for (const auto& [key, entry] : items) facts.workItems.push_back({entry.first, key, entry.second});
  return {std::move(facts), std::move(rows)};
}

}  // namespace orlune::YouProfileChapterFactBuilder
