// The candidate list against a reference built from the plain per-kind
// queries (sites, applications and their latest names, calendars, overrides,
// then the category replay over the window and over all time), on random
// histories with ties, empty and missing identifiers, browsers and blocks
// before the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "model/streams/designation_store.h"
#include "things/browser_bundle_ids.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;
using Kind = DesignationOverrides::Kind;

void replayCategoryRow(CandidateCategories& map, const Row& row) {
  const auto site = row.optionalText("site_domain");
  const auto bundle = row.optionalText("bundle_id");
  std::string identity;
  if (site && !site->empty()) {
    identity = "site:" + *site;
  } else if (bundle) {
    if (isBrowserBundleID(*bundle)) return;
    identity = "app:" + *bundle;
  } else {
    return;
  }
  if (auto category = row.optionalText("category")) {
    map[identity] = *category;
  } else {
    map.erase(identity);
  }
}

std::vector<DesignationCandidate> referenceCandidates(std::int64_t w,
                                                      const std::map<std::string, std::string>& names,
                                                      Connection& db) {
  std::vector<DesignationCandidate> out;
  db.forEach(
      "SELECT b.site_domain AS key, MAX(s.name) AS name,\n"
      "       SUM(MAX(0, b.end_ts - b.start_ts)) AS total\n"
      "FROM blocks b\n"
      "LEFT JOIN site_identity s ON s.domain = b.site_domain\n"
      "WHERE b.start_ts >= ? AND COALESCE(b.site_domain, '') != ''\n"
      "GROUP BY b.site_domain",
      sqlArguments(w), [&](const Row& r) {
        out.push_back({Kind::site, r.text("key"), r.optionalText("name"), r.int64("total"), std::nullopt});
      });
  // The latest name with ties broken by the larger id, as the one-pass load does.
  db.forEach(
      "SELECT b.bundle_id AS key,\n"
      "       (SELECT app_name FROM blocks latest\n"
      "        WHERE latest.bundle_id = b.bundle_id\n"
      "        ORDER BY latest.start_ts DESC, latest.id DESC LIMIT 1) AS name,\n"
      "       SUM(MAX(0, b.end_ts - b.start_ts)) AS total\n"
      "FROM blocks b\n"
      "WHERE b.start_ts >= ? AND b.bundle_id != ''\n"
      "GROUP BY b.bundle_id",
      sqlArguments(w), [&](const Row& r) {
        out.push_back({Kind::app, r.text("key"), r.optionalText("name"), r.int64("total"), std::nullopt});
      });
  db.forEach(
      "SELECT calendar_id AS key, SUM(MAX(0, end_ts - start_ts)) AS total\n"
      "FROM events\nWHERE start_ts >= ?\nGROUP BY calendar_id",
      sqlArguments(w), [&](const Row& r) {
        const auto name = names.find(r.text("key"));
        out.push_back({Kind::calendar, r.text("key"),
                       name == names.end() ? std::nullopt : std::optional<std::string>(name->second),
                       r.int64("total"), std::nullopt});
      });
  std::set<std::string> ids;
  for (const auto& c : out) ids.insert(c.id());
  for (const auto& row : DesignationOverrideRow::fetchAll(db)) {
    DesignationCandidate c{row.kind, row.key, std::nullopt, 0, std::nullopt};
    if (!ids.insert(c.id()).second) continue;
    if (row.kind == Kind::calendar && names.contains(row.key)) c.name = names.at(row.key);
    out.push_back(c);
  }
  CandidateCategories map;
  db.forEach(
      "SELECT site_domain, bundle_id, category FROM blocks\nWHERE start_ts >= ?\nORDER BY start_ts, id",
      sqlArguments(w), [&](const Row& r) { replayCategoryRow(map, r); });
  std::vector<std::string> sites;
  std::vector<std::string> apps;
  for (const auto& c : out) {
    if (c.kind == Kind::calendar || map.contains(c.id())) continue;
    (c.kind == Kind::site ? sites : apps).push_back(c.key);
  }
  if (!sites.empty() || !apps.empty()) {
    db.forEach(
        "SELECT site_domain, bundle_id, category FROM blocks\n"
        "WHERE site_domain IN (SELECT value FROM json_each(?))\n"
        "   OR (site_domain IS NULL\n"
        "       AND bundle_id IN (SELECT value FROM json_each(?)))\n"
        "ORDER BY start_ts, id",
        sqlArguments(nlohmann::json(sites).dump(), nlohmann::json(apps).dump()),
        [&](const Row& r) { replayCategoryRow(map, r); });
  }
  for (auto& c : out) {
    if (c.kind != Kind::calendar && map.contains(c.id())) c.category = map.at(c.id());
  }
  std::sort(out.begin(), out.end(), [](const DesignationCandidate& a, const DesignationCandidate& b) {
    if (a.durationMs != b.durationMs) return a.durationMs > b.durationMs;
    if (designationKindRawValue(a.kind) != designationKindRawValue(b.kind)) {
      return designationKindRawValue(a.kind) < designationKindRawValue(b.kind);
    }
    return a.key < b.key;
  });
  return out;
}

TEST(DesignationCandidatesReference, TheOnePassLoadMatchesThePlainQueries) {
  const std::vector<std::optional<std::string>> sites{std::nullopt, std::nullopt, "",         "a.example",
                                                      "b.example",  "c.example",  "d.example"};
  const std::vector<std::string> bundles{
      "", "org.mozilla.firefox", "com.google.Chrome", "app.one", "app.two", "app.three"};
  const std::vector<std::string> categories{"Development", "News", "Shopping", "Other"};
  const std::vector<std::string> appNames{"One", "Two", "Other name"};
  const std::int64_t w = 1'000'000;
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

  for (int round = 0; round < 6; ++round) {
    StreamsTestDatabase db;
    db.addSite("a.example", "Alpha");
    db.addSite("c.example", std::nullopt);
    for (int i = 0; i < 150; ++i) {
      // Starts on a coarse grid so ties are common; a third before the window.
      const std::int64_t start = w + (static_cast<std::int64_t>(pick(30)) - 10) * 50'000;
      const std::int64_t length = static_cast<std::int64_t>(pick(4)) * 10'000;
      db.addBlock(start, start + length, appNames[pick(appNames.size())], bundles[pick(bundles.size())],
                  sites[pick(sites.size())], categories[pick(categories.size())]);
    }
    for (int i = 0; i < 6; ++i) {
      const std::int64_t start = w + (static_cast<std::int64_t>(pick(10)) - 3) * 50'000;
      db.addEvent("e" + std::to_string(i), "cal-" + std::to_string(pick(3)), start, start + 1000);
    }
    db.execute(
        "INSERT INTO designation_overrides VALUES ('site', 'd.example', 'work', 1), ('site', 'gone.example', "
        "'personal', 1), ('app', 'app.three', 'work', 1), ('app', 'com.google.Chrome', 'work', 1), "
        "('calendar', 'cal-9', 'personal', 1), ('app', 'app.never', 'work', 1)");
    const std::map<std::string, std::string> names{{"cal-0", "Zero"}, {"cal-9", "Nine"}};
    const auto [actual, expected] = db.queue().read([&](Connection& c) {
      return std::pair(DesignationStore::loadCandidates(w, names, c), referenceCandidates(w, names, c));
    });
    EXPECT_EQ(actual, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace orlune
