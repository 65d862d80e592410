#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/derived_day_writers.h"
#include "database/sql/sql_error.h"
#include "model/day/day_planning_records.h"
#include "model/day/day_summary_service.h"

namespace orlune::testing {

// A main loop whose delayed work waits until the test runs it.
struct FakeSummaryLoop {
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending;
  std::vector<std::chrono::milliseconds> delays;  // every delay asked for, in order

  DaySummaryService::DelayedRunner runner() {
    return [this](std::chrono::milliseconds delay, std::function<void()> fn) {
      delays.push_back(delay);
      pending.emplace_back(delay, std::move(fn));
    };
  }
  // Runs what is pending now (not what those runs schedule); how many ran.
  std::size_t runOnce() {
    auto batch = std::move(pending);
    pending.clear();
    for (auto& [delay, fn] : batch) fn();
    return batch.size();
  }
  void runAll() {
    while (runOnce() > 0) {
    }
  }
};

// Rollups and derived days as counters; the rollup answer is set per test.
class RecordingDerivedDays final : public DerivedDayWriters {
 public:
  bool rollupChanged = false;
  bool failRollup = false;
  std::vector<std::string> rollupDays;
  std::vector<std::string> invalidatedDays;

  bool writeRollup(Connection&, const std::string& day, const std::vector<Block>&, std::int64_t,
                   const Calendar&) override {
    if (failRollup) throw SqlError(1, 1, "injected rollup failure", "");
    rollupDays.push_back(day);
    return rollupChanged;
  }
  void invalidateDerivedDays(Connection&, const std::vector<std::string>& days, std::int64_t,
                             const Calendar&) override {
    invalidatedDays.insert(invalidatedDays.end(), days.begin(), days.end());
  }
  void refreshDerivedDays(Connection&, const std::set<std::string>&, std::int64_t, const Calendar&) override {
  }
  void rederiveOverlappingYouProfileDays(Connection&, const std::vector<MillisecondInterval>&, std::int64_t,
                                         const Calendar&) override {}
};

class FakeDayPlanning final : public DayPlanningRecords {
 public:
  bool attainmentChanged = false;
  std::int64_t seeds = 0;
  std::vector<std::string> seedDays;
  std::vector<CraftDayPlanRow> plans;
  bool failPlans = false;
  std::map<std::string, std::int64_t> realizedByDay;  // missing: the read fails
  std::set<std::string> failSettleDays;
  std::vector<std::pair<std::string, std::int64_t>> settled;  // day, realized

  bool updateHoldAttainment(std::string_view, const std::vector<Block>&, std::int64_t, Connection&) override {
    return attainmentChanged;
  }
  std::int64_t finalizeAttainmentSeeds(std::string_view day, const std::vector<Block>&, std::int64_t,
                                       Connection&) override {
    seedDays.emplace_back(day);
    return seeds;
  }
  std::vector<CraftDayPlanRow> pastDayPlans(std::string_view today, Connection&) override {
    if (failPlans) throw SqlError(1, 1, "injected plans failure", "");
    std::vector<CraftDayPlanRow> past;
    for (const auto& plan : plans) {
      if (plan.day < today) past.push_back(plan);
    }
    return past;
  }
  std::int64_t realizedUsableMs(const CraftDayPlanRow& plan, std::int64_t, Connection&) override {
    auto found = realizedByDay.find(plan.day);
    if (found == realizedByDay.end()) throw SqlError(1, 1, "injected events failure", "");
    return found->second;
  }
  bool settleDayOutcome(const CraftDayPlanRow& plan, std::int64_t realizedMs, std::int64_t,
                        Connection&) override {
    if (failSettleDays.contains(plan.day)) throw SqlError(1, 1, "injected settle failure", "");
    settled.emplace_back(plan.day, realizedMs);
    return true;
  }
};

}  // namespace orlune::testing
