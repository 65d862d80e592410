#pragma once

// The day-by-day plan of a year history, worked out before anything is
// written: which days are active, how many blocks, meetings, events and copy
// edges each gets, and which anchors exist. Internal to the generator.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/year_history/year_history.h"

namespace orlune::testing::year_history_detail {

struct PlannedDay {
  std::string key;
  std::int64_t midnightMs = 0;
  int blocks = 0;
  int meetings = 0;
  int events = 0;
  int copyEdges = 0;
};

struct YearPlan {
  std::vector<PlannedDay> days;
  std::size_t peakIndex = 0;
  int activeAnchors = 0;  // anchors of real projects (qualified + merged away)
  int thinAnchors = 0;    // anchors seen once, on one day
  int thinThingsPerAnchor = 3;
  int mergePins = 0;
  int splitPins = 0;
  int goalPins = 0;
  int unlinkPins = 0;
  YearHistorySummary summary;
};

YearPlan planYearHistory(const YearHistoryShape& shape);

// A small deterministic generator (64-bit LCG, high bits).
struct YearRandom {
  std::uint64_t state;
  explicit YearRandom(std::uint64_t seed) : state(seed * 2862933555777941757ULL + 3037000493ULL) {}
  std::uint64_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  }
  std::int64_t below(std::int64_t n) {
    return n <= 0 ? 0 : static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
  }
  double unit() { return static_cast<double>(next() % 1'000'000) / 1'000'000.0; }
  bool chance(double p) { return unit() < p; }
};

}  // namespace orlune::testing::year_history_detail
