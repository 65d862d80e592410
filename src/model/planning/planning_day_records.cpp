#include "model/planning/planning_day_records.h"

#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_queries.h"
#include "model/planning/hold_attainment_updater.h"

namespace orlune {

bool PlanningDayRecords::updateHoldAttainment(std::string_view day, const std::vector<Block>& blocks,
                                              std::int64_t nowMs, Connection& write) {
  return HoldAttainmentUpdater::updateDay(day, blocks, nowMs, write, nullptr, ownership_);
}

std::int64_t PlanningDayRecords::finalizeAttainmentSeeds(std::string_view day,
                                                         const std::vector<Block>& blocks, std::int64_t nowMs,
                                                         Connection& write) {
  return HoldAttainmentUpdater::finalizeSeeds(day, blocks, nowMs, write, ownership_);
}

std::vector<CraftDayPlanRow> PlanningDayRecords::pastDayPlans(std::string_view today, Connection& read) {
  return CraftPersistence{read}.pastDayPlans(today);
}

std::int64_t PlanningDayRecords::realizedUsableMs(const CraftDayPlanRow& plan,
                                                  std::int64_t snapshotGeneration, Connection& read) {
  const CraftQueries queries{database_, calendar_};
  const auto review = queries.reviewEvents(read, snapshotGeneration, plan.envelopeStart, plan.envelopeEnd);
  const std::vector<CraftDayEnvelope> window{
      CraftDayEnvelope{plan.day, CraftInterval{plan.envelopeStart, plan.envelopeEnd}}};
  const auto busy = CraftPlanner::busyIntervals(review.events, window);
  return CraftPlanner::usableMs(window, busy, review.placedHolds, plan.thresholdMs);
}

bool PlanningDayRecords::settleDayOutcome(const CraftDayPlanRow& plan, std::int64_t realizedMs,
                                          std::int64_t nowMs, Connection& write) {
  return CraftPersistence{write}.settleDayOutcome(plan, realizedMs, nowMs);
}

}  // namespace orlune
