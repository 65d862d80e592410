#include "model/planning/planning_hold_attainment_days.h"

#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "model/planning/hold_attainment_updater.h"

namespace orlune {

void PlanningHoldAttainmentDays::updateDays(const std::vector<std::string>& days, std::int64_t nowMs,
                                            Connection& connection) {
  if (days.empty()) return;
  const auto context = HoldAttainmentUpdater::loadContext(connection, ownership_);
  for (const auto& day : days) {
    if (daysWithoutBlocks_ == DaysWithoutBlocks::skip &&
        connection.queryInt64("SELECT EXISTS(SELECT 1 FROM blocks WHERE day = ?)", sqlArguments(day))
                .value_or(0) == 0)
      continue;
    std::vector<Block> blocks;
    connection.forEach("SELECT *\nFROM blocks\nWHERE day = ?\nORDER BY start_ts ASC, end_ts ASC, id ASC",
                       sqlArguments(day), [&](const Row& row) {
                         if (auto block = Block::fromRow(BlockRow::decode(row), std::nullopt))
                           blocks.push_back(std::move(*block));
                       });
    HoldAttainmentUpdater::updateDay(day, blocks, nowMs, connection, &context);
    HoldAttainmentUpdater::refreshDetachedOutcomes(day, blocks, nowMs, connection, context.workStreamIDs,
                                                   *context.ownership);
  }
}

}  // namespace orlune
