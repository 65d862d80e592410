#include "model/planning/craft_busy_time.h"

#include <algorithm>
#include <unordered_set>

namespace orlune {

namespace {

// The busy intervals clipped to the window, merged.
std::vector<CraftInterval> clippedBusyOfWindow(const CraftInterval& window,
                                               const std::vector<CraftInterval>& busy) {
  std::vector<CraftInterval> clipped;
  for (const CraftInterval& b : busy) {
    const std::int64_t start = std::max(b.start, window.start);
    const std::int64_t end = std::min(b.end, window.end);
    if (start < end) clipped.push_back({start, end});
  }
  return mergedIntervals(std::move(clipped));
}

// Appends the gaps of [windowStart, windowEnd) outside the merged busy
// intervals.
void appendGapsOutsideMerged(std::int64_t windowStart, std::int64_t windowEnd,
                             const std::vector<CraftInterval>& merged, std::vector<CraftInterval>& out) {
  std::int64_t cursor = windowStart;
  for (const CraftInterval& b : merged) {
    if (b.start >= windowEnd) break;
    if (cursor < b.start) out.push_back({cursor, b.start});
    cursor = std::max(cursor, b.end);
  }
  if (cursor < windowEnd) out.push_back({cursor, windowEnd});
}

}  // namespace

std::vector<CraftInterval> mergedIntervals(std::vector<CraftInterval> intervals) {
  std::erase_if(intervals, [](const CraftInterval& i) { return i.end <= i.start; });
  std::sort(intervals.begin(), intervals.end(), craftIntervalPrecedes);
  std::vector<CraftInterval> merged;
  for (const CraftInterval& next : intervals) {
    if (!merged.empty() && merged.back().end >= next.start) {
      merged.back().end = std::max(merged.back().end, next.end);
    } else {
      merged.push_back(next);
    }
  }
  return merged;
}

std::vector<CraftInterval> freeIntervals(std::int64_t windowStart, std::int64_t windowEnd,
                                         const std::vector<CraftInterval>& busy) {
  std::vector<CraftInterval> gaps;
  if (windowEnd <= windowStart) return gaps;
  appendGapsOutsideMerged(windowStart, windowEnd, clippedBusyOfWindow({windowStart, windowEnd}, busy), gaps);
  return gaps;
}

std::int64_t lowerMedian(std::vector<std::int64_t> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

namespace CraftPlanner {

std::vector<CraftInterval> busyIntervals(const std::vector<CraftPlanningEvent>& events,
                                         const std::vector<CraftDayEnvelope>& envelopes) {
  std::vector<CraftInterval> busy;
  busy.reserve(events.size());
  for (const CraftPlanningEvent& event : events) {
    if (!event.blocksTime()) continue;
    if (!event.isAllDay) {
      busy.push_back({event.start, event.end});
      continue;
    }
    for (const CraftInterval& interval : event.busyIntervals(envelopes)) busy.push_back(interval);
  }
  return busy;
}

std::vector<CraftInterval> busyAfterMoves(const std::vector<CraftMoveDraft>& moves,
                                          const std::vector<CraftPlanningEvent>& events,
                                          const std::vector<CraftDayEnvelope>& envelopes) {
  return busyAfterConsolidations({CraftConsolidationDraft{.moves = moves}}, events, envelopes);
}

std::vector<CraftInterval> busyAfterConsolidations(const std::vector<CraftConsolidationDraft>& consolidations,
                                                   const std::vector<CraftPlanningEvent>& events,
                                                   const std::vector<CraftDayEnvelope>& envelopes) {
  std::unordered_set<std::int64_t> moved;
  for (const CraftConsolidationDraft& consolidation : consolidations) {
    for (const CraftMoveDraft& move : consolidation.moves) moved.insert(move.eventID);
  }
  std::vector<CraftPlanningEvent> kept;
  kept.reserve(events.size());
  for (const CraftPlanningEvent& event : events) {
    if (!moved.contains(event.rowID)) kept.push_back(event);
  }
  std::vector<CraftInterval> busy = busyIntervals(kept, envelopes);
  for (const CraftConsolidationDraft& consolidation : consolidations) {
    for (const CraftMoveDraft& move : consolidation.moves) busy.push_back(move.destination);
  }
  return busy;
}

std::int64_t usableMs(const std::vector<CraftDayEnvelope>& envelopes, const std::vector<CraftInterval>& busy,
                      const std::vector<CraftInterval>& holds, std::int64_t minimumMs) {
  if (minimumMs < 1) return 0;
  std::vector<CraftInterval> segments;
  for (const CraftDayEnvelope& envelope : envelopes) {
    const CraftInterval& window = envelope.interval;
    const std::vector<CraftInterval> merged = clippedBusyOfWindow(window, busy);
    if (window.start < window.end) appendGapsOutsideMerged(window.start, window.end, merged, segments);
    for (const CraftInterval& hold : holds) {
      if (!hold.overlaps(window)) continue;
      const std::int64_t start = std::max(hold.start, window.start);
      const std::int64_t end = std::min(hold.end, window.end);
      if (start < end) appendGapsOutsideMerged(start, end, merged, segments);
    }
  }
  std::int64_t total = 0;
  for (const CraftInterval& segment : mergedIntervals(std::move(segments))) {
    if (segment.length() >= minimumMs) total += segment.length();
  }
  return total;
}

}  // namespace CraftPlanner
}  // namespace orlune
