#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

class Connection;

// A run of recorded activity inside one period that no meeting, unobserved
// gap or civil-day boundary interrupts, whose pauses are at most the pause
// limit and which lasts at least the sustained minimum from its first start
// to its last end. activeMs excludes the pauses.
struct YouProfileSustainedStretch {
  std::int64_t startTs = 0;
  std::int64_t endTs = 0;
  std::int64_t activeMs = 0;
  bool operator==(const YouProfileSustainedStretch&) const = default;
};

// What the sustained work around one meeting case (overlapping or touching
// spans clipped to the period) is: the greatest active time of the stretches
// that end at most the placement tolerance before it and of those that start
// at most the tolerance after it, and the start of the first stretch that
// starts at or after its end.
struct YouProfileCaseStretchEdges {
  std::int64_t caseStart = 0;
  std::int64_t caseEnd = 0;
  std::optional<std::int64_t> beforeMs;
  std::optional<std::int64_t> afterMs;
  std::optional<std::int64_t> nextStretchStart;
  bool operator==(const YouProfileCaseStretchEdges&) const = default;
};

struct YouProfileStretchSweep {
  std::vector<YouProfileSustainedStretch> stretches;  // by start
  std::vector<YouProfileCaseStretchEdges> cases;      // by start
  bool operator==(const YouProfileStretchSweep&) const = default;
};

// What the sweep reads: the period and the lower bounds of the three scans.
struct YouProfileStretchSweepInput {
  std::int64_t periodStart = 0;
  std::int64_t periodEnd = 0;
  std::int64_t blockSearchStart = 0;
  std::int64_t spanSearchStart = 0;
  std::int64_t gapSearchStart = 0;
  std::vector<std::int64_t> dayBoundaries;
  std::int64_t maxPauseMs = 0;
  std::int64_t sustainedMinimumMs = 0;
  std::int64_t placementToleranceMs = 0;
};

// The sustained stretches of the period, by start: one sweep over the sorted
// start and end points of the blocks, the breakers (meeting cases of touching
// or overlapping spans, and unobserved gaps, all clipped to the period) and
// the day boundaries. A breaker's start and a boundary each begin a new
// segment; no stretch crosses one. Also gives the edges of every meeting
// case. Throws SqlError.
YouProfileStretchSweep loadYouProfileSustainedStretches(Connection& database,
                                                        const YouProfileStretchSweepInput& input);

// The case edges as a JSON array of [caseStart, caseEnd, beforeMs, afterMs,
// nextStretchStart] arrays (null for an absent value).
std::string youProfileCaseStretchEdgesJson(const std::vector<YouProfileCaseStretchEdges>& cases);

}  // namespace orlune
