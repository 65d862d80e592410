#pragma once

#include "base/calendar.h"
#include "model/day/day_planning_records.h"

namespace orlune {

class DatabaseQueue;

// The planner's side of day finalisation and plan settling, for the day
// summary service: hold attainment, attainment seeds, the review events of
// a plan's envelope and the settling of past day plans.
class PlanningDayRecords final : public DayPlanningRecords {
 public:
  PlanningDayRecords(DatabaseQueue& database, Calendar calendar)
      : database_(database), calendar_(std::move(calendar)) {}

  bool updateHoldAttainment(std::string_view day, const std::vector<Block>& blocks, std::int64_t nowMs,
                            Connection& write) override;
  std::int64_t finalizeAttainmentSeeds(std::string_view day, const std::vector<Block>& blocks,
                                       std::int64_t nowMs, Connection& write) override;
  std::vector<CraftDayPlanRow> pastDayPlans(std::string_view today, Connection& read) override;
  std::int64_t realizedUsableMs(const CraftDayPlanRow& plan, std::int64_t snapshotGeneration,
                                Connection& read) override;
  bool settleDayOutcome(const CraftDayPlanRow& plan, std::int64_t realizedMs, std::int64_t nowMs,
                        Connection& write) override;

 private:
  DatabaseQueue& database_;
  Calendar calendar_;
};

}  // namespace orlune
