#include "database/repairs/browser_identity_backfill.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "database/repairs/repair_fixture.h"
#include "database/repairs/site_names.h"
#include "database/sql/connection.h"

namespace orlune::testing {
namespace {

using EntityResolver::DerivedThing;
using EntityResolver::ThingKind;

std::string backfillBlock(int id, int thingId, const std::string& day, const std::string& url,
                          const std::string& title) {
  return "INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, window_title, url, category, "
         "activity_type, day, thing_id) VALUES (" +
         std::to_string(id) + ", " + std::to_string(id * 100000) + ", " + std::to_string(id * 100000 + 5000) +
         ", 'Firefox', 'org.mozilla.firefox', '" + title + "', " + url + ", 'Other', 'other', '" + day +
         "', " + std::to_string(thingId) + ");";
}

std::string backfillSummary(const std::string& day) {
  return "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) VALUES ('" + day +
         "', 'past', 'local', '[]', 'final', 1);";
}

// "site:" + host for an address without a path, else "page:" + host + path;
// anchors and project root from the title, so the last block's values show.
DerivedThing pageRule(const EntityResolver::Input& input) {
  const std::string rest = input.url->substr(input.url->find("://") + 3);
  const auto slash = rest.find('/');
  DerivedThing thing;
  if (slash == std::string::npos || slash + 1 == rest.size()) {
    thing.identityKey = "site:" + rest.substr(0, slash);
  } else {
    thing.identityKey = "page:" + rest;
  }
  thing.label = input.windowTitle.value_or("?");
  thing.kind = ThingKind::webPage;
  thing.anchors = {input.windowTitle.value_or("")};
  thing.projectRoot = "/" + input.windowTitle.value_or("");
  return thing;
}

// The worked cases: a re-key (T1), a split (T2), a thing already right (T3),
// a merge into another thing (T4 into T5), and a thing of another prefix.
constexpr const char* kThings = R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'page:old.com/a', 'T1', 'web_page'),
  (2, 'page:split.com/p', 'T2', 'web_page'),
  (3, 'site:same.com', 'T3', 'web_page'),
  (4, 'page:merge.com/old', 'T4', 'web_page'),
  (5, 'page:held.com/p', 'T5', 'web_page'),
  (6, 'repo:github.com/a/b', 'R', 'repository');
INSERT INTO site_identity (domain, name, updated_at) VALUES ('same.com', 'Same', 1), ('noname.com', NULL, 1),
  ('empty.com', '', 1);
INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES
  (1, 1, 'e', 1), (1, 3, 'e', 1), (1, 4, 'e', 1);
INSERT INTO stream_membership_evidence (stream_id, thing_id, method, evidence, ts) VALUES
  (1, 1, 'm', 'e', 1), (1, 3, 'm', 'e', 1);
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES
  (1, 1, '2024-06-01', 'page:old.com/a', 'repo:github.com/a/b'),
  (2, 1, '2024-06-01', 'page:split.com/p', 'repo:github.com/a/b'),
  (3, 1, '2024-06-01', 'page:merge.com/old', 'page:held.com/p'),
  (4, 1, '2024-06-01', 'site:same.com', 'repo:github.com/a/b');
)sql";

std::string blocks() {
  return backfillBlock(1, 1, "2024-06-03", "'https://new.com/a'", "A1") +
         backfillBlock(2, 1, "2024-06-01", "'https://new.com/a'", "A2") +
         backfillBlock(3, 2, "2024-06-02", "'https://x.com/1'", "X") +
         backfillBlock(4, 2, "2024-06-04", "'https://y.com/2'", "Y") +
         backfillBlock(5, 2, "2024-06-05", "NULL", "none") +
         backfillBlock(6, 3, "2024-06-06", "'https://same.com/'", "S") +
         backfillBlock(7, 4, "2024-06-07", "'https://held.com/p'", "H") +
         backfillBlock(8, 6, "2024-06-08", "'https://q.com/1'", "R") + backfillSummary("2024-06-01") +
         backfillSummary("2024-06-05") + backfillSummary("2024-06-06") + backfillSummary("2024-06-07");
}

TEST(BackfillBrowserIdentities, ReKeysMergesAndSplitsThingsByTheirBlocks) {
  RepairFixture db("v25-repair-streams-name-rung");
  db.execute(kThings + blocks());
  db.resolution.rule = pageRule;
  const auto report = db.queue().write([&](Connection& c) {
    return backfillBrowserIdentities(c, {"page:", "site:"}, db.resolution);
  });

  BrowserIdentityBackfillReport expected;
  // Block 7 counts twice: it moves to T5, which is selected too and read after.
  expected.addressableBlocks = 6;  // 1, 2, 3, 4, 7, 7
  expected.originOnlyBlocks = 2;   // 5 (no URL), 6 (path "/")
  expected.addressableDays = DayKeyRange{"2024-06-01", "2024-06-07"};
  expected.originOnlyDays = DayKeyRange{"2024-06-05", "2024-06-06"};
  expected.thingsRekeyed = 3;
  expected.thingsMerged = 1;
  expected.thingsSplit = 1;
  expected.blocksRemapped = 2;
  EXPECT_EQ(report, expected);

  EXPECT_EQ(db.dump({"things"}),
            "things:\n"
            "1|'page:new.com/a'|'A2'|'web_page'|'[\"A2\"]'|'/A2'|\n"
            "2|'page:x.com/1'|'X'|'web_page'|'[\"X\"]'|'/X'|\n"
            "3|'site:same.com'|'T3'|'web_page'|NULL|NULL|\n"
            "5|'page:held.com/p'|'H'|'web_page'|'[\"H\"]'|'/H'|\n"
            "6|'repo:github.com/a/b'|'R'|'repository'|NULL|NULL|\n"
            "7|'page:y.com/2'|'Y'|'web_page'|'[\"Y\"]'|'/Y'|\n");
  EXPECT_EQ(
      db.text(
          "SELECT group_concat(v, ' ') FROM (SELECT id || ':' || thing_id AS v FROM blocks ORDER BY rowid)"),
      "1:1 2:1 3:2 4:7 5:2 6:3 7:5 8:6");
  EXPECT_EQ(
      db.text("SELECT group_concat(v) FROM (SELECT thing_id AS v FROM stream_membership ORDER BY rowid)"),
      "3");
  EXPECT_EQ(db.text("SELECT group_concat(v) FROM (SELECT thing_id AS v FROM stream_membership_evidence ORDER "
                    "BY rowid)"),
            "3");
  // The re-key renames; the split key's edges go (nobody holds it); the merge
  // joins an edge to itself, which goes too.
  EXPECT_EQ(db.dump({"copy_edges"}),
            "copy_edges:\n"
            "1|1|'2024-06-01'|'page:new.com/a'|'repo:github.com/a/b'|\n"
            "4|1|'2024-06-01'|'site:same.com'|'repo:github.com/a/b'|\n");
  EXPECT_EQ(db.text("SELECT group_concat(v) FROM (SELECT day AS v FROM day_summaries ORDER BY rowid)"),
            "2024-06-05,2024-06-06");
  // The learned site names reach the resolver; unnamed sites are left out.
  EXPECT_EQ(db.resolution.siteNamesSeen.at(0), (SiteNameMap{{"same.com", "Same"}, {"empty.com", ""}}));
}

TEST(BackfillBrowserIdentities, KeepsARowThatStillHoldsUnresolvedBlocks) {
  RepairFixture db("v25-repair-streams-name-rung");
  // A's blocks go to U (which holds A); the block without a URL keeps T alive
  // under its old key, and T's edges are renamed all the same.
  db.execute(R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'page:t.com/k', 'T', 'web_page'),
  (2, 'page:u.com/a', 'U', 'web_page');
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES (1, 1, '2024-06-01', 'page:t.com/k', 'z');
)sql" + backfillBlock(1, 1, "2024-06-01", "'https://u.com/a'", "A") +
             backfillBlock(2, 1, "2024-06-01", "''", "none"));
  db.resolution.rule = pageRule;
  db.migrate("v26-rederive-browser-identities");
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT id || '=' || identity_key AS v FROM things "
                    "ORDER BY rowid)"),
            "1=page:t.com/k 2=page:u.com/a");
  EXPECT_EQ(
      db.text(
          "SELECT group_concat(v, ' ') FROM (SELECT id || ':' || thing_id AS v FROM blocks ORDER BY rowid)"),
      "1:2 2:1");
  EXPECT_EQ(db.text("SELECT from_key FROM copy_edges"), "page:u.com/a");
}

TEST(BackfillBrowserIdentities, SelectsByPrefixAndChangesNothingOnASecondRun) {
  RepairFixture db("v58-you-profile-chapter-facts");
  db.execute(kThings + blocks());
  db.resolution.rule = [](const EntityResolver::Input& input) {
    DerivedThing thing = pageRule(input);
    if (input.windowTitle == "R") thing.identityKey = "repo:q.com/1";
    return thing;
  };
  const auto before = db.dump(thingRepairTables());
  EXPECT_GT(db.sweepInjectedFailures("v59-split-repository-pages", thingRepairTables()), 5);
  // Only the "repo:" thing was selected.
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT identity_key AS v FROM things WHERE id IN (1, "
                    "6) ORDER BY rowid)"),
            "page:old.com/a repo:q.com/1");
  const auto after = db.dump(thingRepairTables());
  EXPECT_NE(after, before);
  const auto report =
      db.queue().write([&](Connection& c) { return backfillBrowserIdentities(c, {"repo:"}, db.resolution); });
  EXPECT_EQ(db.dump(thingRepairTables()), after);
  EXPECT_EQ(report.thingsRekeyed, 0);
  EXPECT_EQ(report.addressableBlocks, 1);
  EXPECT_THROW(db.queue().write([&](Connection& c) { backfillBrowserIdentities(c, {}, db.resolution); }),
               std::invalid_argument);
}

TEST(BackfillBrowserIdentities, ReportsNothingWithoutSelectedThings) {
  RepairFixture db("v25-repair-streams-name-rung");
  db.execute(
      "INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (1, '2024-06-01', 'k', 'k'), "
      "(1, '2024-06-01', 'k', 'l');");
  const auto report = db.queue().write([&](Connection& c) {
    return backfillBrowserIdentities(c, {"page:", "site:"}, db.resolution);
  });
  EXPECT_EQ(report, BrowserIdentityBackfillReport{});
  EXPECT_EQ(db.text("SELECT group_concat(v) FROM (SELECT to_key AS v FROM copy_edges ORDER BY rowid)"), "l");
}

}  // namespace
}  // namespace orlune::testing
