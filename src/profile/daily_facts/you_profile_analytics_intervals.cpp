#include <algorithm>
#include <limits>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {

namespace {

std::int64_t saturatedSumOfLengths(std::int64_t sum, std::int64_t length) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(sum, length, &out)) return std::numeric_limits<std::int64_t>::max();
  return out;
}

}  // namespace

std::int64_t Interval::length() const {
  if (start >= end) return 0;
  std::int64_t out = 0;
  if (__builtin_sub_overflow(end, start, &out)) return std::numeric_limits<std::int64_t>::max();
  return out;
}

std::string_view rawValue(ActivityMode mode) {
  switch (mode) {
    case ActivityMode::meetings:
      return "meetings";
    case ActivityMode::messaging:
      return "messaging";
    case ActivityMode::output:
      return "output";
    case ActivityMode::intake:
      return "intake";
  }
  return "intake";
}

std::string_view rawValue(CoverageState state) {
  switch (state) {
    case CoverageState::covered:
      return "covered";
    case CoverageState::partial:
      return "partial";
    case CoverageState::noCoverage:
      return "no_coverage";
    case CoverageState::unavailable:
      return "unavailable";
    case CoverageState::civilTimeDiscontinuity:
      return "civil_time_discontinuity";
  }
  return "unavailable";
}

std::optional<CoverageState> coverageStateFromRaw(std::string_view raw) {
  for (auto state : {CoverageState::covered, CoverageState::partial, CoverageState::noCoverage,
                     CoverageState::unavailable, CoverageState::civilTimeDiscontinuity}) {
    if (rawValue(state) == raw) return state;
  }
  return std::nullopt;
}

Intervals mergedIntervals(Intervals intervals) {
  std::erase_if(intervals, [](const Interval& i) { return i.start >= i.end; });
  std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  Intervals out;
  out.reserve(intervals.size());
  for (const auto& next : intervals) {
    if (!out.empty() && out.back().end >= next.start) {
      out.back().end = std::max(out.back().end, next.end);
    } else {
      out.push_back(next);
    }
  }
  return out;
}

Intervals intersection(const Intervals& a, const Intervals& b) {
  // Both merged lists are sorted and disjoint, so one sweep meets every
  // overlapping pair once.
  const Intervals x = mergedIntervals(a);
  const Intervals y = mergedIntervals(b);
  Intervals out;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < x.size() && j < y.size()) {
    const std::int64_t s = std::max(x[i].start, y[j].start);
    const std::int64_t e = std::min(x[i].end, y[j].end);
    if (s < e) out.push_back({s, e});
    if (x[i].end < y[j].end) {
      ++i;
    } else {
      ++j;
    }
  }
  return mergedIntervals(std::move(out));
}

Intervals subtracting(const Intervals& a, const Intervals& b) {
  const Intervals x = mergedIntervals(a);
  const Intervals y = mergedIntervals(b);
  Intervals out;
  std::size_t first = 0;  // y before it ends at or before the current x starts
  for (const auto& piece : x) {
    while (first < y.size() && y[first].end <= piece.start) ++first;
    std::int64_t cursor = piece.start;
    for (std::size_t j = first; j < y.size(); ++j) {
      const auto& cut = y[j];
      if (cut.start >= piece.end) break;
      if (piece.start < cut.end && cut.start < piece.end) {
        if (cursor < cut.start) out.push_back({cursor, cut.start});
        cursor = std::max(cursor, cut.end);
        if (cursor >= piece.end) break;
      }
    }
    if (cursor < piece.end) out.push_back({cursor, piece.end});
  }
  return out;
}

std::int64_t total(const Intervals& intervals) {
  std::int64_t sum = 0;
  for (const auto& i : mergedIntervals(intervals)) sum = saturatedSumOfLengths(sum, i.length());
  return sum;
}

HalfHourTotals halfHourTotals(const Intervals& intervals, std::int64_t windowStart,
                              const std::optional<Calendar>& calendar) {
  HalfHourTotals totals{};
  constexpr std::int64_t kMinuteMs = 60'000;
  for (const auto& interval : intervals) {
    if (interval.start >= interval.end) continue;
    std::int64_t c = interval.start;
    const std::int64_t e = interval.end;
    while (c < e) {
      int slot = 0;
      std::int64_t pieceEnd = e;
      if (calendar) {
        const auto local = calendar->components(c);
        slot = std::clamp(local.hour * 2 + local.minute / 30, 0, kHalfHourSlots - 1);
        std::int64_t minuteEnd = 0;
        if (!__builtin_mul_overflow(c / kMinuteMs + 1, kMinuteMs, &minuteEnd)) pieceEnd = minuteEnd;
      } else {
        const std::int64_t offset = c - windowStart;
        slot = static_cast<int>(std::clamp<std::int64_t>(offset / kHalfHourMs, 0, kHalfHourSlots - 1));
        const std::int64_t slotEnd = windowStart + (slot + 1) * kHalfHourMs;
        if (slotEnd > c) pieceEnd = slotEnd;
      }
      pieceEnd = std::min(pieceEnd, e);
      totals[static_cast<std::size_t>(slot)] += pieceEnd - c;
      c = pieceEnd;
    }
  }
  return totals;
}

Segments segmentActivities(const Activities& activities, const Intervals& stretches) {
  Segments out;
  for (const auto& g : mergedIntervals(stretches)) {
    Activities segment;
    for (const auto& a : activities) {
      const Interval clipped{std::max(g.start, a.interval.start), std::min(g.end, a.interval.end)};
      if (clipped.length() < 1) continue;
      Activity piece = a;
      piece.interval = clipped;
      segment.push_back(std::move(piece));
    }
    out.push_back(std::move(segment));
  }
  return out;
}

Intervals focusRuns(const Segments& segments) {
  Intervals runs;
  for (const auto& segment : segments) {
    Intervals spans;
    spans.reserve(segment.size());
    for (const auto& a : segment) spans.push_back(a.interval);
    std::optional<Interval> run;
    for (const auto& span : mergedIntervals(std::move(spans))) {
      if (run && span.start - run->end <= kFocusJoinGapMs) {
        run->end = std::max(run->end, span.end);
        continue;
      }
      if (run && run->length() >= kFocusMinimumMs) runs.push_back(*run);
      run = span;
    }
    if (run && run->length() >= kFocusMinimumMs) runs.push_back(*run);
  }
  return runs;
}

ModeSummary modeSummary(const Activities& activities) {
  ModeSummary summary;
  for (const auto& a : activities) {
    std::int64_t* slot = nullptr;
    switch (a.mode) {
      case ActivityMode::meetings:
        slot = &summary.meetingsMs;
        break;
      case ActivityMode::messaging:
        slot = &summary.messagingMs;
        break;
      case ActivityMode::output:
        slot = &summary.outputMs;
        break;
      case ActivityMode::intake:
        slot = &summary.intakeMs;
        break;
    }
    *slot = saturatedSumOfLengths(*slot, a.interval.length());
  }
  return summary;
}

StreamSummary streamSummary(const Segments& segments, const Intervals& runs) {
  std::set<std::int64_t> streams;
  for (const auto& segment : segments) {
    for (const auto& a : segment) {
      if (a.streamID) streams.insert(*a.streamID);
    }
  }
  StreamSummary summary;
  summary.distinctCount = static_cast<std::int64_t>(streams.size());
  summary.sustainedCount = static_cast<std::int64_t>(runs.size());
  for (const auto& run : runs)
    summary.longestSustainedMs = std::max(summary.longestSustainedMs, run.length());
  return summary;
}

}  // namespace orlune::YouProfileAnalytics
