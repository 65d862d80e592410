#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/planning/craft_generated_draft.h"
#include "model/planning/craft_persistence.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {

// Every table the planning persistence writes, for before/after comparisons.
extern const std::vector<std::string> kCraftWrittenTables;

// A migrated database file of its own (a copy of one migrated once per test
// binary), with the rows the planning tests need around the craft tables.
class CraftTestDatabase : public MigratedTestDatabase {
 public:
  // Runs fn with the persistence inside one write transaction.
  template <class F>
  auto write(F&& fn) {
    return queue().write([&](Connection& c) { return fn(CraftPersistence{c}); });
  }
  std::string dump(const std::vector<std::string>& tables = kCraftWrittenTables);

  // A calendar snapshot generation (its id is returned).
  std::int64_t insertSnapshot(std::string_view state = "ready", bool writeQualified = true);
  // A calendar event with a trusted identity when one is given.
  void insertEvent(std::int64_t id, std::int64_t start, std::int64_t end, std::string_view day,
                   std::optional<std::string> trustedIdentity = std::nullopt,
                   std::string_view calendarID = "cal", std::string_view sourceID = "src",
                   std::optional<std::string> eventKey = std::nullopt);
  void setLifecycle(std::int64_t epoch, std::string_view cleanupState);
  // A ready calendar snapshot covering two weeks before the week of
  // 2025-01-06 to three weeks after it (its id is returned).
  std::int64_t insertPlanningSnapshot(std::string_view state = "ready", bool writeQualified = true,
                                      std::optional<std::int64_t> coveredEnd = std::nullopt);
  // Three worked weeks before the week of 2025-01-06: one coding hour
  // (09:00–10:00 UTC) on each of the 21 days, each day's rollup finalized.
  // Each day's key is also handed to perDay, inside the same write.
  void insertWorkedWeeks(const std::function<void(Connection&, const std::string&)>& perDay = {});
};

// Runs write under an injected failure of its 1st, 2nd, … statement until it
// runs through; after each failure the dumped tables must be as before.
// Returns how many failures were injected.
int sweepCraftFailures(CraftTestDatabase& db, const std::function<void()>& write,
                       const std::vector<std::string>& tables = kCraftWrittenTables);

// A planner draft for the week of 2025-01-06 with the given consolidations
// (each a list of moved event ids) and standalone holds.
CraftGeneratedDraft craftDraft(const std::vector<std::vector<std::int64_t>>& consolidations,
                               int standaloneHolds, std::int64_t snapshotGeneration,
                               std::int64_t evidenceRevision = 0);

// Epoch milliseconds of 2025-01-06 (a Monday) plus hours.
inline constexpr std::int64_t kCraftWeekStartMs = 1'736'121'600'000;
inline constexpr std::int64_t kCraftHourMs = 3'600'000;
inline constexpr std::int64_t craftMondayAt(double hours) {
  return kCraftWeekStartMs + static_cast<std::int64_t>(hours * static_cast<double>(kCraftHourMs));
}

}  // namespace orlune::testing
