#include "model/work/work_global_metrics.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/days/local_day_resolver.h"
#include "database/days/next_local_midnight.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

constexpr std::string_view kAllTimeStartDay = "0000-01-01";
// The coverage walk never visits more days than this (a hundred years).
constexpr int kMetricsMaxCoverageDays = 36'525;

struct MetricsDaySums {
  std::int64_t totalMs = 0;
  std::int64_t creditedMs = 0;
};

using MetricsEventsByDay = std::map<std::string, std::vector<DayEvent>, std::less<>>;

struct MeasuredCoverage {
  std::optional<std::int64_t> observedMs;
  std::optional<std::int64_t> coverageWindowMs;
};

// Coverage of one day from its events: unknown without a window, without an
// observation start, for a window that starts before it, or one that has
// not begun by now.
MeasuredCoverage measureDayFromEvents(const std::string& day, bool isToday,
                                      const std::vector<DayEvent>& events,
                                      std::optional<std::int64_t> observationRecordSince, std::int64_t now,
                                      const std::vector<CivilTimeEra>& eras, const Calendar& calendar) {
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  if (isToday) {
    start = dayStartMs(day, calendar);
    if (start) end = nextLocalMidnight(*start, calendar);
  } else if (const auto window = CivilTimeEras::window(day, eras, calendar)) {
    start = window->start;
    end = window->end;
  }
  if (!start || !end || !observationRecordSince || *start < *observationRecordSince || *start >= now)
    return {};
  const DayCoverage coverage = DayCoverage::compute(day, *start, std::min(now, *end), events);
  return {std::max<std::int64_t>(0, coverage.windowMs - coverage.unobservedMs), coverage.windowMs};
}

const std::vector<DayEvent>& eventsOfDay(const MetricsEventsByDay& events, std::string_view day) {
  static const std::vector<DayEvent> kNone;
  const auto found = events.find(day);
  return found == events.end() ? kNone : found->second;
}

std::optional<std::string> nextMetricsDay(const std::string& day) {
  const auto date = dayLabelDate(day);
  if (!date) return std::nullopt;
  return dayKeyOfDate(dayLabelDateAddingDays(*date, 1), labelCalendar());
}

bool isDayKeyText(std::string_view day) { return dayLabelDate(day).has_value(); }

// The first day the coverage walk visits in the all-time period.
std::string allTimeFirstMeasuredDay(const std::map<std::string, WorkGlobalDay, std::less<>>& entries,
                                    const std::map<std::string, MetricsDaySums, std::less<>>& blockDays,
                                    const WorkGlobalCoverageInput& coverage, const std::string& lastMeasured,
                                    const Calendar& calendar) {
  std::optional<std::string> first;
  const auto consider = [&](std::string_view day) {
    if (isDayKeyText(day) && (!first || day < *first)) first = std::string(day);
  };
  for (const auto& [day, entry] : entries) consider(day);
  for (const DayEvent& event : coverage.events) consider(event.day);
  std::optional<std::string> floor;
  if (coverage.observationRecordSince) {
    floor = dayKey(*coverage.observationRecordSince, calendar);
    consider(*floor);
  } else {
    for (const auto& [day, sums] : blockDays) {
      if (isDayKeyText(day)) {
        floor = day;
        break;
      }
    }
    if (!floor) {
      for (const auto& [day, entry] : entries) {
        if (isDayKeyText(day)) {
          floor = day;
          break;
        }
      }
    }
  }
  std::string result = first.value_or(lastMeasured);
  if (floor && result < *floor) result = *floor;
  return result;
}

// The eras ordered by their start (stably), as day windows expect them.
std::vector<CivilTimeEra> sortedMetricsEras(std::vector<CivilTimeEra> eras) {
  std::stable_sort(eras.begin(), eras.end(),
                   [](const CivilTimeEra& a, const CivilTimeEra& b) { return a.fromTs < b.fromTs; });
  return eras;
}

// How far a build goes: everything; the mixes and coverage only; or only
// the time per mix label, without attribution or contributors.
enum class MetricsDepth { full, mixesOnly, labelTotals };

// The time per label of both mixes, without their contributors: buckets in
// label order.
class MetricsLabelTotals {
 public:
  void add(const Block& block) {
    categories_.add(block.category, block.durationMs, [&]() -> const std::string& { return block.category; });
    const std::string& rawType = block.workType ? *block.workType : block.activityType;
    workTypes_.add(rawType, block.durationMs,
                   [&]() -> const std::string& { return labels_.activityLabel(block); });
  }
  std::vector<WorkGlobalMixBucket> categoryMix() const { return bucketsOf(categories_.totals); }
  std::vector<WorkGlobalMixBucket> workTypeMix() const { return bucketsOf(workTypes_.totals); }

 private:
  using Totals = std::map<std::string, std::int64_t, std::less<>>;
  using Entry = Totals::value_type;
  // The totals of one mix, with the entry each raw key went to (map nodes
  // stay put): a run of blocks with one raw key costs one comparison, any
  // other raw key met before one hash lookup.
  struct Axis {
    Totals totals;
    HistoryBlockAggregation::TextMap<Entry*> byRaw;
    std::string lastRaw;
    Entry* last = nullptr;
    template <typename LabelOf>
    void add(const std::string& raw, std::int64_t ms, LabelOf&& labelOf) {
      if (last == nullptr || raw != lastRaw) {
        auto found = byRaw.find(raw);
        if (found == byRaw.end()) {
          found = byRaw.emplace(raw, &*totals.try_emplace(labelOf(), 0).first).first;
        }
        last = found->second;
        lastRaw = raw;
      }
      last->second += ms;
    }
  };
  static std::vector<WorkGlobalMixBucket> bucketsOf(const Totals& totals) {
    std::vector<WorkGlobalMixBucket> buckets;
    buckets.reserve(totals.size());
    for (const auto& [label, ms] : totals) buckets.push_back(WorkGlobalMixBucket{label, ms, {}});
    return buckets;
  }
  Axis categories_;
  Axis workTypes_;
  HistoryBlockAggregation labels_{false};  // canonical work-type names, memoized
};

WorkGlobalMetrics buildWorkGlobalMetrics(const std::vector<const Block*>& given,
                                         const std::vector<Block>* originals,
                                         const std::vector<DayRollupRow>& rollups,
                                         const StreamOwnershipSnapshot& ownership, std::string_view startDay,
                                         std::string_view endDay,
                                         const std::optional<WorkGlobalCoverageInput>& coverage,
                                         MetricsDepth depth, const Calendar& calendar) {
  const bool mixesOnly = depth != MetricsDepth::full;
  const bool attributed = depth != MetricsDepth::labelTotals;
  WorkGlobalMetrics metrics;
  // Each given block's day, worked out on the one walk over the blocks.
  std::vector<std::string_view> givenDays;
  givenDays.reserve(given.size());
  std::deque<std::string> computedDays;  // days not stored with their block
  LocalDayResolver resolver(calendar);
  // Runs of blocks of one day test the period's bounds once.
  std::string_view runDay;
  bool runInPeriod = false;
  bool hasRun = false;

  // Blocks of the period, with each day's total and credited time.
  std::vector<const Block*> period;
  std::vector<std::string_view> periodDays;
  if (!mixesOnly) {
    period.reserve(given.size());
    periodDays.reserve(given.size());
  }
  std::map<std::string, MetricsDaySums, std::less<>> sums;
  auto lastSums = sums.end();
  WorkMixBuilder mixes;
  MetricsLabelTotals labelTotals;
  // The continuity of a full build reads nothing else the build makes: it
  // is measured beside it, on a thread of its own, over the original list,
  // which is the period's when every block lies in the period (as the
  // callers' lists nearly always do; otherwise it is measured again below).
  std::optional<WorkContinuity> besideContinuity;
  std::exception_ptr continuityError;
  std::optional<std::jthread> continuityMeasure;
  if (!mixesOnly && originals) {
    continuityMeasure.emplace([&] {
      try {
        besideContinuity = WorkContinuity::measure(*originals, ownership, calendar);
      } catch (...) {
        continuityError = std::current_exception();
      }
    });
  }
  // A full build looks up each given block's owner once, for the credited
  // time and the transitions.
  std::vector<std::optional<std::int64_t>> owners;
  if (!mixesOnly) owners.resize(given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    const Block& block = *given[i];
    std::string_view day;
    if (block.day) {
      day = *block.day;
    } else {
      day = computedDays.emplace_back(resolver.dayKey(block.start));
    }
    givenDays.push_back(day);
    if (!mixesOnly && block.thingID) owners[i] = ownership.owner(*block.thingID, block.start, block.end);
    bool newRun = false;
    if (!hasRun || day != runDay) {
      runDay = day;
      hasRun = true;
      runInPeriod = day >= startDay && day <= endDay;
      newRun = true;
    }
    if (!runInPeriod) continue;
    if (!mixesOnly) {
      period.push_back(&block);
      periodDays.push_back(day);
    }
    if (newRun || lastSums == sums.end()) {
      lastSums = sums.find(day);
      if (lastSums == sums.end()) lastSums = sums.emplace(std::string(day), MetricsDaySums{}).first;
    }
    lastSums->second.totalMs += block.durationMs;
    if (!attributed) {
      labelTotals.add(block);
      continue;
    }
    const bool credited = mixesOnly ? block.thingID && ownership.owner(*block.thingID, block.start, block.end)
                                    : owners[i].has_value();
    if (credited) lastSums->second.creditedMs += block.durationMs;
    mixes.add(block);
  }

  std::map<std::string, WorkGlobalDay, std::less<>> entries;
  for (const auto& [day, daySums] : sums) {
    WorkGlobalDay entry;
    entry.day = day;
    entry.totalMs = daySums.totalMs;
    entry.creditedMs = daySums.creditedMs;
    entry.uncreditedMs = daySums.totalMs - daySums.creditedMs;
    entries.emplace(day, std::move(entry));
  }
  std::map<std::string, const DayRollupRow*, std::less<>> rollupsByDay;
  for (const DayRollupRow& row : rollups) {
    if (row.day < startDay || row.day > endDay) continue;
    rollupsByDay.try_emplace(row.day, &row);
    if (entries.contains(row.day)) continue;
    WorkGlobalDay entry;
    entry.day = row.day;
    entry.totalMs = row.totalActiveMs;
    const bool consistentSplit = row.creditedMs && row.uncreditedMs && *row.creditedMs >= 0 &&
                                 *row.uncreditedMs >= 0 && *row.creditedMs <= row.totalActiveMs &&
                                 *row.uncreditedMs == row.totalActiveMs - *row.creditedMs;
    if (consistentSplit) {
      entry.creditedMs = *row.creditedMs;
      entry.uncreditedMs = *row.uncreditedMs;
    } else {
      entry.attributionUnavailableMs = row.totalActiveMs;
    }
    entry.hourDetailUnavailable = true;
    entries.emplace(row.day, std::move(entry));
  }

  MetricsEventsByDay eventsByDay;
  std::string today;
  const std::vector<CivilTimeEra> eras =
      coverage ? sortedMetricsEras(coverage->eras) : std::vector<CivilTimeEra>();
  if (coverage) {
    // Only the period's days are measured or mapped.
    for (const DayEvent& event : coverage->events) {
      if (event.day >= startDay && event.day <= endDay) eventsByDay[event.day].push_back(event);
    }
    today = dayKey(coverage->now, calendar);
    const std::string lastMeasured = today < endDay ? today : std::string(endDay);
    std::string day = std::string(startDay);
    if (startDay == kAllTimeStartDay) {
      day = std::max(day, allTimeFirstMeasuredDay(entries, sums, *coverage, lastMeasured, calendar));
    }
    if (const auto lastDate = dayLabelDate(lastMeasured)) {
      const std::string earliestAllowed =
          dayKeyOfDate(dayLabelDateAddingDays(*lastDate, -(kMetricsMaxCoverageDays - 1)), labelCalendar());
      if (day < earliestAllowed) day = earliestAllowed;
    }
    for (int visited = 0; day <= lastMeasured && visited < kMetricsMaxCoverageDays; ++visited) {
      auto entryAt = entries.find(day);
      if (entryAt == entries.end()) {
        WorkGlobalDay entry;
        entry.day = day;
        entryAt = entries.emplace(day, std::move(entry)).first;
      }
      WorkGlobalDay& entry = entryAt->second;
      const bool hasBlocks = sums.contains(day);
      const auto rollup = rollupsByDay.find(day);
      if (!hasBlocks && rollup != rollupsByDay.end() && day != today) {
        entry.observedMs = rollup->second->observedMs;
        entry.coverageWindowMs.reset();
      } else {
        const MeasuredCoverage measured =
            measureDayFromEvents(day, day == today, eventsOfDay(eventsByDay, day),
                                 coverage->observationRecordSince, coverage->now, eras, calendar);
        entry.observedMs = measured.observedMs;
        entry.coverageWindowMs = measured.coverageWindowMs;
      }
      auto next = nextMetricsDay(day);
      if (!next || *next <= day) break;
      day = std::move(*next);
    }
  }

  metrics.daily.reserve(entries.size());
  for (auto& [day, entry] : entries) metrics.daily.push_back(std::move(entry));
  sortWorkGlobalDays(metrics.daily);
  for (const WorkGlobalDay& entry : metrics.daily) {
    metrics.totalMs += entry.totalMs;
    metrics.creditedMs += entry.creditedMs;
    metrics.uncreditedMs += entry.uncreditedMs;
    metrics.attributionUnavailableMs += entry.attributionUnavailableMs;
  }
  for (const auto& [day, daySums] : sums) metrics.retainedDetailMs += daySums.totalMs;
  metrics.detailUnavailableMs = metrics.totalMs - metrics.retainedDetailMs;
  if (!sums.empty()) {
    metrics.retainedDetailStartDay = sums.begin()->first;
    metrics.retainedDetailEndDay = sums.rbegin()->first;
  }
  metrics.categoryMix = attributed ? mixes.categoryMix() : labelTotals.categoryMix();
  metrics.workTypeMix = attributed ? mixes.workTypeMix() : labelTotals.workTypeMix();
  metrics.coverageInput = coverage;

  if (!mixesOnly) {
    WorkTimeOfDayMap::BlocksByDay todayBlocks;
    WorkTimeOfDayMap::BlocksByDay otherBlocks;
    // Runs of blocks of one day find their group once.
    std::vector<const Block*>* group = nullptr;
    bool groupIsToday = false;
    for (std::size_t i = 0; i < period.size(); ++i) {
      if (group == nullptr || periodDays[i] != periodDays[i - 1]) {
        groupIsToday = coverage && periodDays[i] == today;
        auto& groups = groupIsToday ? todayBlocks : otherBlocks;
        auto found = groups.find(periodDays[i]);
        if (found == groups.end())
          found = groups.emplace(std::string(periodDays[i]), std::vector<const Block*>()).first;
        group = &found->second;
      }
      group->push_back(period[i]);
      if (groupIsToday) metrics.todayTimeOfDayBlocks.push_back(*period[i]);
    }
    std::vector<WorkGlobalDay> otherDays;
    std::vector<WorkGlobalDay> todayDays;
    for (const WorkGlobalDay& entry : metrics.daily) {
      (coverage && entry.day == today ? todayDays : otherDays).push_back(entry);
    }
    if (coverage) {
      metrics.historicalTimeOfDay =
          WorkTimeOfDayMap::build(otherDays, otherBlocks, eventsByDay, coverage->observationRecordSince,
                                  coverage->eras, coverage->now, calendar);
      if (!todayDays.empty()) {
        WorkTimeOfDayMap::EventsByDay todayEvents;
        if (auto found = eventsByDay.find(today); found != eventsByDay.end()) todayEvents.insert(*found);
        metrics.timeOfDay =
            WorkTimeOfDayMap::build(todayDays, todayBlocks, todayEvents, coverage->observationRecordSince,
                                    coverage->eras, coverage->now, calendar);
      }
    } else {
      metrics.historicalTimeOfDay = WorkTimeOfDayMap::build(
          otherDays, otherBlocks, {}, std::nullopt, {}, std::numeric_limits<std::int64_t>::max(), calendar);
    }
    continuityMeasure.reset();
    if (continuityError) std::rethrow_exception(continuityError);
    if (besideContinuity && originals->size() == period.size()) {
      metrics.continuity = std::move(*besideContinuity);
    } else {
      std::vector<Block> periodBlocks;
      periodBlocks.reserve(period.size());
      for (const Block* block : period) periodBlocks.push_back(*block);
      metrics.continuity = WorkContinuity::measure(periodBlocks, ownership, calendar);
    }
    // Blocks nearly always come in order of start then id; otherwise the
    // transitions sort their own copy.
    bool inOrder = true;
    for (std::size_t i = 1; i < given.size() && inOrder; ++i) {
      const Block& a = *given[i - 1];
      const Block& b = *given[i];
      inOrder = a.start != b.start ? a.start < b.start : a.id <= b.id;
    }
    if (inOrder) {
      WorkTransitionCounter counter(startDay, endDay, nullptr);
      for (std::size_t i = 0; i < given.size(); ++i) counter.add(*given[i], givenDays[i], owners[i]);
      metrics.transitions = counter.finish();
    } else {
      metrics.transitions = WorkTransitionCounts::count(given, ownership, startDay, endDay, calendar);
    }
  }
  metrics.recountCoverage();
  return metrics;
}

}  // namespace

void WorkGlobalMetrics::recountCoverage() {
  measuredDayCount = 0;
  unknownCoverageDayCount = 0;
  observedMs = 0;
  coverageWindowMs = 0;
  for (const WorkGlobalDay& entry : daily) {
    if (entry.observedMs) {
      ++measuredDayCount;
      observedMs += *entry.observedMs;
    } else {
      ++unknownCoverageDayCount;
    }
    if (entry.coverageWindowMs) coverageWindowMs += *entry.coverageWindowMs;
  }
}

WorkGlobalMetrics WorkGlobalMetrics::build(const std::vector<Block>& blocks,
                                           const std::vector<DayRollupRow>& rollups,
                                           const StreamOwnershipSnapshot& ownership,
                                           std::string_view startDay, std::string_view endDay,
                                           const std::optional<WorkGlobalCoverageInput>& coverage,
                                           bool mixesOnly, const Calendar& calendar) {
  std::vector<const Block*> refs;
  refs.reserve(blocks.size());
  for (const Block& block : blocks) refs.push_back(&block);
  return buildWorkGlobalMetrics(refs, &blocks, rollups, ownership, startDay, endDay, coverage,
                                mixesOnly ? MetricsDepth::mixesOnly : MetricsDepth::full, calendar);
}

WorkGlobalMetrics WorkGlobalMetrics::buildMixesOnly(const std::vector<const Block*>& blocks,
                                                    const std::vector<DayRollupRow>& rollups,
                                                    const StreamOwnershipSnapshot& ownership,
                                                    std::string_view startDay, std::string_view endDay,
                                                    const std::optional<WorkGlobalCoverageInput>& coverage,
                                                    const Calendar& calendar) {
  return buildWorkGlobalMetrics(blocks, nullptr, rollups, ownership, startDay, endDay, coverage,
                                MetricsDepth::mixesOnly, calendar);
}

WorkGlobalMetrics WorkGlobalMetrics::buildLabelTotals(const std::vector<const Block*>& blocks,
                                                      const std::vector<DayRollupRow>& rollups,
                                                      std::string_view startDay, std::string_view endDay,
                                                      const std::optional<WorkGlobalCoverageInput>& coverage,
                                                      const Calendar& calendar) {
  static const StreamOwnershipSnapshot kNoOwnership;
  return buildWorkGlobalMetrics(blocks, nullptr, rollups, kNoOwnership, startDay, endDay, coverage,
                                MetricsDepth::labelTotals, calendar);
}

WorkGlobalMetrics WorkGlobalMetrics::refreshingToday(std::int64_t now, bool isRecording,
                                                     const LiveCoverageReconciliation& coverageReconciliation,
                                                     const Calendar& calendar) const {
  if (!coverageInput) return *this;
  const std::string today = dayKey(now, calendar);
  const auto entry =
      std::find_if(daily.begin(), daily.end(), [&](const WorkGlobalDay& d) { return d.day == today; });
  if (entry == daily.end()) return *this;
  WorkGlobalMetrics refreshed = *this;
  WorkGlobalDay& todayEntry = refreshed.daily[static_cast<std::size_t>(entry - daily.begin())];

  std::vector<DayEvent> todayEvents;
  for (const DayEvent& event : coverageInput->events) {
    if (event.day == today) todayEvents.push_back(event);
  }
  const std::optional<std::int64_t> todayStart = dayStartMs(today, calendar);
  MeasuredCoverage measured;
  const bool measurable = isRecording && coverageReconciliation.isReconciled(todayEvents, todayStart);
  if (measurable) {
    measured = measureDayFromEvents(today, true, todayEvents, coverageInput->observationRecordSince, now,
                                    sortedMetricsEras(coverageInput->eras), calendar);
  }
  todayEntry.observedMs = measured.observedMs;
  todayEntry.coverageWindowMs = measured.coverageWindowMs;

  WorkTimeOfDayMap::BlocksByDay todayBlocks;
  auto& list = todayBlocks[today];
  for (const Block& block : todayTimeOfDayBlocks) list.push_back(&block);
  WorkTimeOfDayMap::EventsByDay eventsByDay;
  eventsByDay.emplace(today, todayEvents);
  refreshed.timeOfDay = WorkTimeOfDayMap::build(
      {todayEntry}, todayBlocks, eventsByDay,
      measurable ? coverageInput->observationRecordSince : std::nullopt, coverageInput->eras, now, calendar);
  refreshed.recountCoverage();
  return refreshed;
}

std::map<std::string, std::vector<DayEvent>> groupDayEventsByDay(const std::vector<DayEvent>& events) {
  std::map<std::string, std::vector<DayEvent>> grouped;
  for (const DayEvent& event : events) grouped[event.day].push_back(event);
  return grouped;
}

}  // namespace orlune
