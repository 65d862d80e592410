#include "ui/history/day/history_stretch_summary.h"

#include "database/records/block.h"
#include "model/day/history_block_aggregation.h"

namespace orlune {

HistoryStretchSummary HistoryStretchSummary::of(const std::vector<Block>& blocks) {
  return of(HistoryBlockAggregation(blocks, false), static_cast<int>(blocks.size()));
}

HistoryStretchSummary HistoryStretchSummary::of(const HistoryBlockAggregation& aggregation, int blockCount) {
  auto contributions = aggregation.contributions();
  return HistoryStretchSummary{aggregation.totalMs(), blockCount, std::move(contributions.browsers),
                               std::move(contributions.apps)};
}

}  // namespace orlune
