#include "model/work/work_period_comparison.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <thread>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/days/local_day_resolver.h"
#include "model/work/block_day.h"

namespace orlune {

namespace {

constexpr int kComparisonWindowCount = 4;

int comparisonWindowLength(StreamRosterPeriod period) {
  switch (period) {
    case StreamRosterPeriod::thisWeek:
      return 7;
    case StreamRosterPeriod::twoWeeks:
      return 14;
    case StreamRosterPeriod::month:
      return 30;
    case StreamRosterPeriod::threeMonths:
      return 90;
    case StreamRosterPeriod::all:
      break;
  }
  return 0;
}

using ComparisonMixTimes = std::map<std::string, std::int64_t, std::less<>>;

ComparisonMixTimes comparisonMixTimes(const std::vector<WorkGlobalMixBucket>& buckets) {
  ComparisonMixTimes times;
  for (const WorkGlobalMixBucket& bucket : buckets) times[bucket.label] += bucket.durationMs;
  return times;
}

std::int64_t comparisonTimeOf(const ComparisonMixTimes& times, std::string_view label) {
  const auto found = times.find(label);
  return found == times.end() ? 0 : found->second;
}

int comparisonPoints(double share) { return static_cast<int>(std::llround(share * 100.0)); }

// One window as the rows see it: compared ones carry their mix times.
struct ComparedWindow {
  bool compared = false;
  std::int64_t retainedDetailMs = 0;
  ComparisonMixTimes times;
};

std::map<std::string, WorkPeriodComparison::Row> comparisonRows(
    const std::vector<WorkGlobalMixBucket>& periodMix, std::int64_t periodRetainedMs,
    const std::vector<ComparedWindow>& windows, bool comparable) {
  std::map<std::string, WorkPeriodComparison::Row> rows;
  for (const WorkGlobalMixBucket& bucket : periodMix) {
    WorkPeriodComparison::Row row;
    row.shares.reserve(windows.size() + 1);
    for (const ComparedWindow& window : windows) {
      if (window.compared && window.retainedDetailMs > 0) {
        row.shares.push_back(static_cast<double>(comparisonTimeOf(window.times, bucket.label)) /
                             static_cast<double>(window.retainedDetailMs));
      } else {
        row.shares.push_back(std::nullopt);
      }
    }
    std::optional<double> periodShare;
    if (periodRetainedMs >= 1) {
      periodShare = static_cast<double>(bucket.durationMs) / static_cast<double>(periodRetainedMs);
    }
    row.shares.push_back(periodShare);
    if (comparable && !windows.empty() && windows.back().compared) {
      WorkPeriodComparison::Movement movement;
      movement.deltaMs = bucket.durationMs - comparisonTimeOf(windows.back().times, bucket.label);
      const std::optional<double> recentShare = row.shares[windows.size() - 1];
      if (periodShare && recentShare) {
        movement.deltaSharePoints = comparisonPoints(*periodShare) - comparisonPoints(*recentShare);
      }
      row.movement = movement;
    }
    rows.emplace(bucket.label, std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WorkPeriodComparison::makeWindows(StreamRosterPeriod period,
                                                                                   std::string_view endDay,
                                                                                   int count) {
  std::vector<std::pair<std::string, std::string>> windows;
  const int length = comparisonWindowLength(period);
  if (length == 0 || count < 1) return windows;
  const auto periodStart = dayLabelDate(streamRosterPeriodStartDay(endDay, period));
  if (!periodStart) return windows;
  for (int k = count; k >= 1; --k) {
    const double start = dayLabelDateAddingDays(*periodStart, -k * length);
    windows.emplace_back(dayKeyOfDate(start, labelCalendar()),
                         dayKeyOfDate(dayLabelDateAddingDays(start, length - 1), labelCalendar()));
  }
  return windows;
}

std::vector<std::optional<std::int64_t>> WorkPeriodComparison::windowCutOffs(StreamRosterPeriod period,
                                                                             std::string_view endDay,
                                                                             std::int64_t now,
                                                                             const Calendar& calendar) {
  const auto spans = makeWindows(period, endDay, kComparisonWindowCount);
  std::vector<std::optional<std::int64_t>> cutOffs(spans.size());
  // The part of today that has passed, when the period ends today.
  if (period == StreamRosterPeriod::thisWeek || dayKey(now, calendar) != endDay) return cutOffs;
  const auto endStart = dayStartMs(endDay, calendar);
  if (!endStart) return cutOffs;
  const std::int64_t elapsed = now - *endStart;
  for (std::size_t w = 0; w < spans.size(); ++w) {
    if (const auto lastStart = dayStartMs(spans[w].second, calendar)) cutOffs[w] = *lastStart + elapsed;
  }
  return cutOffs;
}

bool WorkPeriodComparison::measuredDaysComparable(int expected, int measured, int windowDays) {
  const long long tolerance = std::max(1LL, std::llround(2.0 * windowDays / 7.0));
  return std::llabs(static_cast<long long>(measured) - expected) <= tolerance;
}

WorkPeriodComparison::Baseline WorkPeriodComparison::baseline() const {
  Baseline result;
  if (!period || windows.empty()) return result;
  const Window& recent = windows.back();
  if (recent.omission) {
    result.reason = recent.omission;
    return result;
  }
  if (!expectedMeasured || measuredDaysComparable(*expectedMeasured, recent.measuredDayCount, windowDays)) {
    result.kind = Baseline::Kind::comparable;
    return result;
  }
  result.kind = Baseline::Kind::measuredDaysDiffer;
  result.expected = *expectedMeasured;
  result.measured = recent.measuredDayCount;
  return result;
}

WorkPeriodComparison WorkPeriodComparison::build(
    const WorkGlobalMetrics& metrics, StreamRosterPeriod period, std::string_view endDay,
    const std::vector<Block>& blocks, const std::vector<DayRollupRow>& rollups,
    const StreamOwnershipSnapshot& /*ownership: windows need no attribution*/,
    const std::optional<WorkGlobalCoverageInput>& coverage, const std::optional<std::string>& floorDay,
    const Calendar& calendar) {
  const auto spans = makeWindows(period, endDay, kComparisonWindowCount);
  if (spans.empty()) return WorkPeriodComparison();
  WorkPeriodComparison comparison;
  comparison.period = period;
  const std::string& firstStart = spans.front().first;
  const std::string& firstEnd = spans.front().second;
  comparison.windowDays =
      firstStart < firstEnd ? static_cast<int>(daysBetweenDayKeys(firstStart, firstEnd)) + 1 : 1;
  comparison.expectedMeasured =
      period == StreamRosterPeriod::thisWeek ? comparison.windowDays : metrics.measuredDayCount;

  // Each block goes to the window holding its day.
  std::vector<std::vector<const Block*>> windowBlocks(spans.size());
  std::deque<Block> trimmed;  // blocks cut at the same time of day
  // Each window's last day counts only up to the same time of day, when the
  // period ends today.
  const std::vector<std::optional<std::int64_t>> cutOffs =
      coverage ? windowCutOffs(period, endDay, coverage->now, calendar)
               : std::vector<std::optional<std::int64_t>>(spans.size());
  // Windows whose last day has blocks: that day is measured by its blocks
  // as kept before the cut-off, never by its rollup, which holds the whole
  // day. A day whose blocks all start after the cut-off has lost no detail.
  std::vector<bool> lastDayHasBlocks(spans.size(), false);
  LocalDayResolver resolver(calendar);
  // Runs of blocks of one day find their window once.
  std::string lastDay;
  bool hasLastDay = false;
  std::optional<std::size_t> lastWindow;
  bool lastIsWindowEnd = false;
  for (const Block& block : blocks) {
    const std::string_view day = blockDay(block, resolver);
    if (!hasLastDay || day != lastDay) {
      lastDay.assign(day);
      hasLastDay = true;
      lastWindow.reset();
      for (std::size_t w = 0; w < spans.size(); ++w) {
        if (day < spans[w].first || day > spans[w].second) continue;
        lastWindow = w;
        lastIsWindowEnd = day == spans[w].second;
        break;
      }
    }
    if (!lastWindow) continue;
    const std::size_t w = *lastWindow;
    if (lastIsWindowEnd) lastDayHasBlocks[w] = true;
    if (cutOffs[w] && lastIsWindowEnd) {
      const std::int64_t cutOff = *cutOffs[w];
      if (block.start >= cutOff) continue;
      if (block.end > cutOff) {
        Block cut = block;
        cut.end = cutOff;
        cut.durationMs = std::max<std::int64_t>(0, cutOff - block.start);
        trimmed.push_back(std::move(cut));
        windowBlocks[w].push_back(&trimmed.back());
        continue;
      }
    }
    windowBlocks[w].push_back(&block);
  }

  // The windows' figures, each on a thread of its own: they read the same
  // rows and write apart.
  std::vector<std::optional<WorkGlobalMetrics>> windowFigures(spans.size());
  std::vector<std::exception_ptr> windowErrors(spans.size());
  {
    std::vector<std::jthread> builders;
    builders.reserve(spans.size());
    for (std::size_t w = 0; w < spans.size(); ++w) {
      if (floorDay && spans[w].first < *floorDay) continue;
      builders.emplace_back([&, w] {
        try {
          // Only the window's totals, measured days and time per label
          // count.
          std::vector<DayRollupRow> withoutCutDay;
          if (cutOffs[w] && lastDayHasBlocks[w]) {
            withoutCutDay.reserve(rollups.size());
            for (const DayRollupRow& row : rollups) {
              if (row.day != spans[w].second) withoutCutDay.push_back(row);
            }
          }
          windowFigures[w] = WorkGlobalMetrics::buildLabelTotals(
              windowBlocks[w], cutOffs[w] && lastDayHasBlocks[w] ? withoutCutDay : rollups, spans[w].first,
              spans[w].second, coverage, calendar);
        } catch (...) {
          windowErrors[w] = std::current_exception();
        }
      });
    }
  }
  for (const std::exception_ptr& error : windowErrors) {
    if (error) std::rethrow_exception(error);
  }

  std::vector<ComparedWindow> workTypeWindows;
  std::vector<ComparedWindow> categoryWindows;
  for (std::size_t w = 0; w < spans.size(); ++w) {
    Window window;
    window.startDay = spans[w].first;
    window.endDay = spans[w].second;
    ComparedWindow workTypes;
    ComparedWindow categories;
    if (floorDay && window.startDay < *floorDay) {
      window.omission = Omission::retention;
    } else {
      const WorkGlobalMetrics& windowMetrics = *windowFigures[w];
      if (windowMetrics.detailUnavailableMs >= 1) {
        window.omission = Omission::retention;
      } else if (windowMetrics.totalMs != 0 || windowMetrics.measuredDayCount != 0) {
        window.recordedMs = windowMetrics.retainedDetailMs;
        window.measuredDayCount = windowMetrics.measuredDayCount;
        workTypes = ComparedWindow{true, windowMetrics.retainedDetailMs,
                                   comparisonMixTimes(windowMetrics.workTypeMix)};
        categories = ComparedWindow{true, windowMetrics.retainedDetailMs,
                                    comparisonMixTimes(windowMetrics.categoryMix)};
      } else {
        window.omission = Omission::noEvidence;
      }
    }
    comparison.windows.push_back(std::move(window));
    workTypeWindows.push_back(std::move(workTypes));
    categoryWindows.push_back(std::move(categories));
  }

  const bool comparable = comparison.baseline().kind == Baseline::Kind::comparable;
  comparison.workTypeRows =
      comparisonRows(metrics.workTypeMix, metrics.retainedDetailMs, workTypeWindows, comparable);
  comparison.categoryRows =
      comparisonRows(metrics.categoryMix, metrics.retainedDetailMs, categoryWindows, comparable);
  return comparison;
}

}  // namespace orlune
