#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/records/day_event.h"

namespace orlune {

// A day's measured window with its unobserved and degraded time. Pure values;
// any thread.
struct DayCoverage {
  std::string day;
  std::int64_t windowMs = 0;      // never below 0
  std::int64_t unobservedMs = 0;  // each instant once; at most windowMs
  std::int64_t degradedMs = 0;    // degraded and not also unobserved; at most windowMs

  bool operator==(const DayCoverage&) const = default;

  // A half-open span [start, end).
  struct Interval {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const Interval&) const = default;
  };

  enum class Availability { known, unknown };

  // Coverage of the window [windowStart, windowEnd]; events of kinds other
  // than unobserved and degraded are ignored, and their day is not consulted.
  static DayCoverage compute(std::string day, std::int64_t windowStart, std::int64_t windowEnd,
                             const std::vector<DayEvent>& events);
  // The merged unobserved time within [start, max(start, end)].
  static std::vector<Interval> unobservedIntervals(std::int64_t start, std::int64_t end,
                                                   const std::vector<DayEvent>& events);
  // The events of one kind clipped to [lower, upper]; empty results dropped.
  static std::vector<Interval> clip(const std::vector<DayEvent>& events, DayEvent::Kind kind,
                                    std::int64_t lower, std::int64_t upper);
  // Sorted by start (stable), overlapping and touching intervals merged.
  static std::vector<Interval> merge(std::vector<Interval> intervals);
  // The parts of a's intervals that no interval of b covers; b sorted and
  // merged as merge gives it.
  static std::vector<Interval> subtract(const std::vector<Interval>& a, const std::vector<Interval>& b);
};

// The recorder's hand-over of pending unobserved time to the stored day
// events. Never stored.
class LiveCoverageReconciliation {
 public:
  static LiveCoverageReconciliation starting() { return LiveCoverageReconciliation(Case::starting, 0); }
  static LiveCoverageReconciliation ready() { return LiveCoverageReconciliation(Case::ready, 0); }
  static LiveCoverageReconciliation awaitingUnobserved(std::int64_t through) {
    return LiveCoverageReconciliation(Case::awaitingUnobserved, through);
  }

  bool operator==(const LiveCoverageReconciliation&) const = default;

  // Whether the day's stored events already reflect the pending time.
  bool isReconciled(const std::vector<DayEvent>& events, std::optional<std::int64_t> dayStart) const;

 private:
  enum class Case { starting, ready, awaitingUnobserved };
  LiveCoverageReconciliation(Case c, std::int64_t through) : case_(c), through_(through) {}
  Case case_;
  std::int64_t through_;  // 0 unless awaitingUnobserved
};

}  // namespace orlune
