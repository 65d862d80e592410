#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "database/records/block.h"
#include "database/records/craft_hold_records.h"

namespace orlune {

class Connection;

// What finalising a past day and settling its plan need of the planner.
// Every operation runs on the connection of the caller's read or write and
// throws the database's errors.
class DayPlanningRecords {
 public:
  virtual ~DayPlanningRecords() = default;

  // Re-measures the day's focus holds; true when an attainment row changed.
  virtual bool updateHoldAttainment(std::string_view day, const std::vector<Block>& blocks,
                                    std::int64_t nowMs, Connection& write) = 0;
  // Turns the day's pending attainment seeds into outcomes; how many.
  virtual std::int64_t finalizeAttainmentSeeds(std::string_view day, const std::vector<Block>& blocks,
                                               std::int64_t nowMs, Connection& write) = 0;
  // The committed day plans of days before `today`, in day order.
  virtual std::vector<CraftDayPlanRow> pastDayPlans(std::string_view today, Connection& read) = 0;
  // The usable time the plan's day really offered with the calendar events
  // of the snapshot generation: the free stretches of its envelope of at
  // least its threshold, summed.
  virtual std::int64_t realizedUsableMs(const CraftDayPlanRow& plan, std::int64_t snapshotGeneration,
                                        Connection& read) = 0;
  // Stores the outcome and drops the plan when the stored plan still equals
  // `plan`; true when an outcome row was added.
  virtual bool settleDayOutcome(const CraftDayPlanRow& plan, std::int64_t realizedMs, std::int64_t nowMs,
                                Connection& write) = 0;
};

}  // namespace orlune
