#pragma once

#include "base/calendar.h"
#include "model/day/day_planning_records.h"

namespace orlune {

class DatabaseQueue;
class StreamOwnershipSource;

// The planner's side of day finalisation and plan settling, for the day
// summary service: hold attainment, attainment seeds, the review events of
// a plan's envelope and the settling of past day plans.
class PlanningDayRecords final : public DayPlanningRecords {
 public:
  // The measurements take the stored ownership from `ownership` (loaded
  // anew without one), which must outlive this object.
  PlanningDayRecords(DatabaseQueue& database, Calendar calendar, StreamOwnershipSource* ownership = nullptr)
      : database_(database), calendar_(std::move(calendar)), ownership_(ownership) {}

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
  StreamOwnershipSource* ownership_;
};

}  // namespace orlune
