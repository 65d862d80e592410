#include "database/repairs/repair_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune::testing {
namespace {

std::string valueText(const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "NULL";
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  return "<blob>";
}

WorkTypeRepairHooks idleWorkTypeHooks() {
  auto idle = [](Connection&, std::int64_t, const Calendar&) {};
  return WorkTypeRepairHooks{idle, idle};
}

}  // namespace

bool DerivedDayCallLog::writeRollup(Connection&, const std::string& day, const std::vector<Block>& blocks,
                                    std::int64_t, const Calendar&) {
  std::string call = "rollup " + day;
  for (const auto& block : blocks) call += " " + std::to_string(block.id);
  calls.push_back(call);
  return true;
}

void DerivedDayCallLog::invalidateDerivedDays(Connection&, const std::vector<std::string>& days, std::int64_t,
                                              const Calendar&) {
  for (const auto& day : days) calls.push_back("invalidate " + day);
}

EntityResolver::DerivedThing ScriptedThingResolution::resolve(const EntityResolver::Input& input,
                                                              const SiteNameMap& siteNames) const {
  inputs.push_back(input);
  siteNamesSeen.push_back(siteNames);
  if (rule) return rule(input);
  EntityResolver::DerivedThing thing;
  if (input.url) {
    const auto scheme = input.url->find("://");
    thing.identityKey = "page:" + (scheme == std::string::npos ? *input.url : input.url->substr(scheme + 3));
    thing.label = input.windowTitle.value_or(thing.identityKey);
    thing.kind = EntityResolver::ThingKind::webPage;
  } else {
    thing.identityKey = "app:" + input.bundleId;
    thing.label = input.appName;
    thing.kind = EntityResolver::ThingKind::app;
  }
  return thing;
}

std::optional<std::string> ScriptedThingResolution::wholeSiteDomain(std::string_view identityKey) const {
  constexpr std::string_view kSite = "site:";
  constexpr std::string_view kInbox = "page:mail.google.com/mail/u/0/#inbox";
  if (identityKey.substr(0, kSite.size()) == kSite) {
    if (identityKey.size() == kSite.size()) return std::nullopt;
    return std::string(identityKey.substr(kSite.size()));
  }
  if (identityKey == kInbox) return "mail.google.com";
  return std::nullopt;
}

std::string ScriptedThingResolution::siteDisplayName(std::string_view domain,
                                                     const SiteNameMap& siteNames) const {
  if (domain == "github.com") return "GitHub";
  if (domain == "mail.google.com") return "Gmail";
  if (auto found = siteNames.find(std::string(domain)); found != siteNames.end()) return found->second;
  return std::string(domain);
}

RepairFixture::RepairFixture(const std::string& before)
    : repairs(derivedDays, resolution, idleWorkTypeHooks()) {
  migrations_.migrate(before);
}

void RepairFixture::execute(std::string_view sql) { migrations_.execute(sql); }

std::int64_t RepairFixture::count(std::string_view sql) {
  return queue().read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
}

std::optional<std::string> RepairFixture::text(std::string_view sql) {
  return queue().read([&](Connection& c) { return c.queryText(sql); });
}

std::string RepairFixture::dump(const std::vector<std::string>& tables) {
  std::string out;
  queue().read([&](Connection& c) {
    for (const auto& table : tables) {
      out += table + ":\n";
      // Table names come from the tests' own constant lists.
      c.forEach("SELECT * FROM " + table + " ORDER BY rowid", {}, [&](const Row& row) {
        for (int i = 0; i < row.columnCount(); ++i) out += valueText(row.value(i)) + "|";
        out += "\n";
      });
    }
  });
  return out;
}

void RepairFixture::migrate(const std::string& upTo) {
  migrations_.migrateWith(repairs, kMigrationNowMs, upTo);
}

int RepairFixture::sweepInjectedFailures(const std::string& upTo, const std::vector<std::string>& tables) {
  const std::string before = dump(tables);
  const auto appliedBefore = applied();
  for (int n = 1; n < 2000; ++n) {
    const auto callsBefore = derivedDays.calls.size();
    queue().failStatementAfter(n, SQLITE_IOERR);
    try {
      migrate(upTo);
    } catch (const SqlError& error) {
      EXPECT_EQ(error.code(), SQLITE_IOERR) << "statement " << n;
      EXPECT_EQ(dump(tables), before) << "statement " << n;
      EXPECT_EQ(applied(), appliedBefore) << "statement " << n;
      derivedDays.calls.resize(callsBefore);
      continue;
    }
    queue().clearInjectedFailure();
    return n - 1;
  }
  ADD_FAILURE() << "the migration never ran through";
  return -1;
}

const std::vector<std::string>& thingRepairTables() {
  static const std::vector<std::string> tables = {
      "blocks", "things", "stream_membership", "stream_membership_evidence", "copy_edges", "day_summaries"};
  return tables;
}

}  // namespace orlune::testing
