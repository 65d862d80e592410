#pragma once

#include <cstdint>
#include <vector>

#include "model/day/history_contribution.h"

namespace orlune {

struct Block;
class HistoryBlockAggregation;

// The totals of a stretch's blocks as its card and detail show them: the sum
// of the blocks' durations (not the stretch's tracked time), how many blocks
// were counted, and the sites and applications in contribution order.
struct HistoryStretchSummary {
  std::int64_t durationMs = 0;
  int observationCount = 0;
  std::vector<HistoryContribution> browserContributions;
  std::vector<HistoryContribution> appContributions;

  bool operator==(const HistoryStretchSummary&) const = default;

  // From the blocks' aggregation without per-entity totals.
  static HistoryStretchSummary of(const std::vector<Block>& blocks);
  // From an aggregation already made of `blockCount` blocks.
  static HistoryStretchSummary of(const HistoryBlockAggregation& aggregation, int blockCount);
};

}  // namespace orlune
