#include "model/day/day_coverage.h"

#include <algorithm>

#include "model/day/saturating_ms.h"

namespace orlune {
namespace {

std::int64_t coveredMsOf(const std::vector<DayCoverage::Interval>& intervals) {
  std::int64_t total = 0;
  for (const auto& interval : intervals)
    total = saturatingAddMs(total, saturatingSubMs(interval.end, interval.start));
  return total;
}

}  // namespace

std::vector<DayCoverage::Interval> DayCoverage::clip(const std::vector<DayEvent>& events, DayEvent::Kind kind,
                                                     std::int64_t lower, std::int64_t upper) {
  std::vector<Interval> out;
  for (const auto& event : events) {
    if (event.kind != kind) continue;
    const std::int64_t lo = std::max(lower, event.start);
    const std::int64_t hi = std::min(upper, event.end);
    if (lo < hi) out.push_back({lo, hi});
  }
  return out;
}

std::vector<DayCoverage::Interval> DayCoverage::merge(std::vector<Interval> intervals) {
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });
  std::vector<Interval> out;
  for (const auto& next : intervals) {
    if (!out.empty() && out.back().end >= next.start) {
      out.back().end = std::max(out.back().end, next.end);
    } else {
      out.push_back(next);
    }
  }
  return out;
}

std::vector<DayCoverage::Interval> DayCoverage::subtract(const std::vector<Interval>& a,
                                                         const std::vector<Interval>& b) {
  std::vector<Interval> out;
  for (const auto& [s, e] : a) {
    std::int64_t cursor = s;
    for (const auto& [bs, be] : b) {
      if (cursor >= e) break;
      if (!(bs < e && be > s)) continue;
      if (cursor < bs) out.push_back({cursor, bs});
      cursor = std::max(cursor, be);
    }
    if (cursor < e) out.push_back({cursor, e});
  }
  return out;
}

std::vector<DayCoverage::Interval> DayCoverage::unobservedIntervals(std::int64_t start, std::int64_t end,
                                                                    const std::vector<DayEvent>& events) {
  return merge(clip(events, DayEvent::Kind::unobserved, start, std::max(start, end)));
}

DayCoverage DayCoverage::compute(std::string day, std::int64_t windowStart, std::int64_t windowEnd,
                                 const std::vector<DayEvent>& events) {
  DayCoverage out;
  out.day = std::move(day);
  out.windowMs = std::max<std::int64_t>(0, saturatingSubMs(windowEnd, windowStart));
  const std::int64_t effectiveEnd = windowEnd > windowStart ? windowEnd : windowStart;
  const auto unobserved = unobservedIntervals(windowStart, effectiveEnd, events);
  const auto degraded =
      subtract(merge(clip(events, DayEvent::Kind::degraded, windowStart, effectiveEnd)), unobserved);
  out.unobservedMs = std::min(out.windowMs, coveredMsOf(unobserved));
  out.degradedMs = std::min(out.windowMs, coveredMsOf(degraded));
  return out;
}

bool LiveCoverageReconciliation::isReconciled(const std::vector<DayEvent>& events,
                                              std::optional<std::int64_t> dayStart) const {
  switch (case_) {
    case Case::ready:
      return true;
    case Case::starting:
      return false;
    case Case::awaitingUnobserved:
      break;
  }
  if (dayStart && *dayStart >= through_) return true;
  return std::any_of(events.begin(), events.end(), [&](const DayEvent& event) {
    return event.kind == DayEvent::Kind::unobserved && event.start < through_ && event.end >= through_;
  });
}

}  // namespace orlune
