#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/derived_day_writers.h"
#include "database/repairs/orlune_migration_repairs.h"
#include "database/repairs/thing_resolution.h"
#include "database/schema/migration_fixture.h"

namespace orlune::testing {

// Records what the timeline repair asks of the derived-day writers.
class DerivedDayCallLog final : public DerivedDayWriters {
 public:
  std::vector<std::string> calls;  // "rollup <day> <block ids>" / "invalidate <day>"
  bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                   std::int64_t nowMs, const Calendar& calendar) override;
  void invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days, std::int64_t nowMs,
                             const Calendar& calendar) override;
  void refreshDerivedDays(Connection&, const std::set<std::string>&, std::int64_t, const Calendar&) override {
  }
  void rederiveOverlappingYouProfileDays(Connection&, const std::vector<MillisecondInterval>&, std::int64_t,
                                         const Calendar&) override {}
};

// A resolver whose answers the test chooses. By default a URL resolves to
// "page:" + the URL without its scheme (labelled by the window title), any
// other input to "app:" + the bundle identifier.
class ScriptedThingResolution final : public ThingResolution {
 public:
  std::function<EntityResolver::DerivedThing(const EntityResolver::Input&)> rule;
  mutable std::vector<EntityResolver::Input> inputs;
  mutable std::vector<SiteNameMap> siteNamesSeen;

  EntityResolver::DerivedThing resolve(const EntityResolver::Input& input,
                                       const SiteNameMap& siteNames) const override;
  std::optional<std::string> wholeSiteDomain(std::string_view identityKey) const override;
  std::string siteDisplayName(std::string_view domain, const SiteNameMap& siteNames) const override;
};

// A database file migrated up to just before the repair under test, with the
// real repairs (scripted resolver, call-logging derived days, work-type hooks
// that do nothing) ready to run the next migrations.
class RepairFixture {
 public:
  // Migrates with no repairs up to and including `before`.
  explicit RepairFixture(const std::string& before);

  void execute(std::string_view sql);  // one committed write
  std::int64_t count(std::string_view sql);
  std::optional<std::string> text(std::string_view sql);
  // Every row of the tables, in rowid order, as text.
  std::string dump(const std::vector<std::string>& tables);

  // Runs the migrations up to and including `upTo` with the real repairs.
  void migrate(const std::string& upTo);
  std::vector<std::string> applied() { return migrations_.applied(); }
  DatabaseQueue& queue() { return migrations_.queue(); }

  // Fails the 1st, 2nd, … statement of migrating to `upTo` until it runs
  // through, checking after each failure that the tables are as before and
  // the migration is not recorded. Returns the number of failures injected.
  int sweepInjectedFailures(const std::string& upTo, const std::vector<std::string>& tables);

  ScriptedThingResolution resolution;
  DerivedDayCallLog derivedDays;
  OrluneMigrationRepairs repairs;

 private:
  MigrationFixture migrations_;
};

// The tables the thing repairs write.
const std::vector<std::string>& thingRepairTables();

}  // namespace orlune::testing
