#include <gtest/gtest.h>

#include <algorithm>

#include "database/upkeep/block_recategorization.h"
#include "database/upkeep/site_startup_repairs.h"
#include "database/upkeep/upkeep_fixtures.h"

namespace orlune {
namespace {

using testing::insertBlock;
using testing::RecordingDerivedDayWriters;
using testing::TestDatabase;

constexpr std::int64_t kSiteRepairNow = 1'710'000'000'000;

std::string workTypeOf(TestDatabase& db, std::int64_t id) {
  return db
      .text("SELECT COALESCE(work_type, 'NULL') || '/' || category FROM blocks WHERE id = " +
            std::to_string(id))
      .value_or("");
}

std::vector<std::string> sorted(std::vector<std::string> days) {
  std::sort(days.begin(), days.end());
  return days;
}

TEST(BlockRecategorizationTest, SiteBlocksFollowExceptMeetingsAndGetWorkTypes) {
  TestDatabase db;
  const auto meeting = insertBlock(db, {.day = "2024-03-01",
                                        .category = "Reference",
                                        .workType = std::string("Meeting"),
                                        .siteDomain = std::string("a.com")});
  const auto untyped = insertBlock(db, {.day = "2024-03-02",
                                        .category = "Reference",
                                        .workType = std::nullopt,
                                        .siteDomain = std::string("a.com")});
  const auto unclassified =
      insertBlock(db, {.day = "2024-03-03", .category = "Other", .siteDomain = std::string("a.com")});
  const auto same = insertBlock(db, {.day = "2024-03-04",
                                     .category = "Development",
                                     .workType = std::string("Coding"),
                                     .siteDomain = std::string("a.com")});
  const auto other = insertBlock(db, {.day = "2024-03-05",
                                      .category = "Reference",
                                      .workType = std::nullopt,
                                      .siteDomain = std::string("b.com")});
  RecordingDerivedDayWriters writers;
  const auto days = db.queue().write([&](Connection& c) {
    return recategorizeSiteBlocks(c, "a.com", "Development", kSiteRepairNow, Calendar::utc(), writers);
  });
  EXPECT_EQ(sorted(days), (std::vector<std::string>{"2024-03-02", "2024-03-03"}));
  EXPECT_EQ(workTypeOf(db, meeting), "Meeting/Reference");
  EXPECT_EQ(workTypeOf(db, untyped), "NULL/Development");
  EXPECT_EQ(workTypeOf(db, unclassified), "Coding/Development");
  EXPECT_EQ(workTypeOf(db, same), "Coding/Development");
  EXPECT_EQ(workTypeOf(db, other), "NULL/Reference");
  EXPECT_EQ(writers.calls, (std::vector<std::string>{"refresh 2024-03-03"}));
}

TEST(BlockRecategorizationTest, AlreadyCategorisedSiteReturnsOnlyReclassifiedDays) {
  TestDatabase db;
  insertBlock(db, {.day = "2024-03-01", .category = "Development", .siteDomain = std::string("a.com")});
  RecordingDerivedDayWriters writers;
  const auto days = db.queue().write([&](Connection& c) {
    return recategorizeSiteBlocks(c, "a.com", "Development", kSiteRepairNow, Calendar::utc(), writers);
  });
  EXPECT_EQ(days, (std::vector<std::string>{"2024-03-01"}));  // from the reclassification alone
}

TEST(BlockRecategorizationTest, ApplicationBlocksWithASiteStayAlone) {
  TestDatabase db;
  const auto plain = insertBlock(db, {.day = "2024-03-01", .category = "Other", .appName = "Figma"});
  const auto withSite = insertBlock(
      db,
      {.day = "2024-03-02", .category = "Other", .appName = "Figma", .siteDomain = std::string("figma.com")});
  RecordingDerivedDayWriters writers;
  const auto days = db.queue().write([&](Connection& c) {
    return recategorizeAppBlocks(c, "Figma", "Design", kSiteRepairNow, Calendar::utc(), writers);
  });
  EXPECT_EQ(days, (std::vector<std::string>{"2024-03-01"}));
  EXPECT_EQ(workTypeOf(db, plain), "Designing/Design");
  EXPECT_EQ(workTypeOf(db, withSite), "Unclassified/Other");
}

// The totals the block triggers keep follow every move into and out of
// "Other" and the day totals stay those of the blocks; blocks already in
// the category are not rewritten, and filing a site twice in a row moves
// nothing the second time.
TEST(BlockRecategorizationTest, TriggerTotalsFollowAndBlocksAlreadyFiledAreNotRewritten) {
  TestDatabase db;
  for (int i = 0; i < 6; ++i) {
    insertBlock(db, {.day = i % 2 ? "2024-03-01" : "2024-03-02",
                     .category = i < 3 ? "Other" : "Reference",
                     .workType = std::string(i == 0 ? "Meeting" : "Reading"),
                     .siteDomain = std::string("a.com")});
  }
  insertBlock(db, {.day = "2024-03-03", .category = "Other", .siteDomain = std::string("b.com")});
  const auto totals = [&] {
    return db
        .text(
            "SELECT group_concat(grp || ':' || block_count || ':' || length_ms, ',') FROM "
            "(SELECT * FROM other_block_totals ORDER BY grp)")
        .value_or("");
  };
  const auto recomputed = [&] {
    return db
        .text(
            "SELECT group_concat(grp || ':' || n || ':' || ms, ',') FROM (SELECT COALESCE(site_domain, "
            "app_name) AS grp, COUNT(*) AS n, SUM(end_ts - start_ts) AS ms FROM blocks WHERE category = "
            "'Other' GROUP BY grp ORDER BY grp)")
        .value_or("");
  };
  const auto dayTotals = [&] {
    return db
        .text(
            "SELECT group_concat(day || ':' || blocks || ':' || recorded_ms, ',') FROM "
            "(SELECT * FROM block_day_totals ORDER BY day)")
        .value_or("");
  };
  const auto recomputedDays = [&] {
    return db
        .text(
            "SELECT group_concat(day || ':' || n || ':' || ms, ',') FROM (SELECT day, COUNT(*) AS n, "
            "SUM(MAX(end_ts - start_ts, 0)) AS ms FROM blocks GROUP BY day ORDER BY day)")
        .value_or("");
  };
  ASSERT_EQ(totals(), recomputed());
  ASSERT_EQ(dayTotals(), recomputedDays());
  db.queue().write([](Connection& conn) {
    conn.execute("CREATE TABLE rewrites (id INTEGER)");
    conn.execute(
        "CREATE TRIGGER count_rewrites AFTER UPDATE OF category ON blocks "
        "BEGIN INSERT INTO rewrites (id) VALUES (NEW.id); END");
  });

  struct Case {
    const char* name;
    const char* category;
    std::vector<std::string> movedDays;
    std::int64_t rewritten;
    int otherBlocksOfSite;
  };
  const std::vector<Case> cases = {
      {"out of Other, the meeting stays", "Development", {"2024-03-01", "2024-03-02"}, 5, 1},
      {"again: nothing moves", "Development", {}, 0, 1},
      {"into Other", "Other", {"2024-03-01", "2024-03-02"}, 5, 6},
  };
  for (const Case& c : cases) {
    RecordingDerivedDayWriters writers;
    db.queue().write([](Connection& conn) { conn.execute("DELETE FROM rewrites"); });
    const auto days = db.queue().write([&](Connection& conn) {
      return recategorizeSiteBlocks(conn, "a.com", c.category, kSiteRepairNow, Calendar::utc(), writers);
    });
    const std::int64_t rewritten = db.count("SELECT COUNT(*) FROM rewrites");
    EXPECT_EQ(sorted(days), c.movedDays) << c.name;
    EXPECT_EQ(rewritten, c.rewritten) << c.name;
    EXPECT_EQ(totals(), recomputed()) << c.name;
    EXPECT_EQ(dayTotals(), recomputedDays()) << c.name;
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE site_domain = 'a.com' AND category = 'Other'"),
              c.otherBlocksOfSite)
        << c.name;
  }
}

TEST(BlockRecategorizationTest, IsAllOrNothing) {
  TestDatabase db;
  insertBlock(db, {.day = "2024-03-01", .category = "Other", .siteDomain = std::string("a.com")});
  insertBlock(db, {.day = "2024-03-02",
                   .category = "Reference",
                   .workType = std::string("Reading"),
                   .siteDomain = std::string("a.com")});
  RecordingDerivedDayWriters writers;
  const int failures = testing::sweepInjectedFailures(db, {"blocks"}, [&] {
    db.queue().write([&](Connection& c) {
      recategorizeSiteBlocks(c, "a.com", "Development", kSiteRepairNow, Calendar::utc(), writers);
    });
  });
  EXPECT_GE(failures, 4);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE category = 'Development'"), 2);
}

TEST(SiteStartupRepairsTest, OverrideLookupWalksDownToTheLastLabel) {
  EXPECT_EQ(siteOverrideLookupNames("WWW.Docs.Example.co"),
            (std::vector<std::string>{"docs.example.co", "example.co", "co"}));
  EXPECT_EQ(siteOverrideLookupNames("localhost"), (std::vector<std::string>{"localhost"}));
}

class ReseedTest : public ::testing::Test {
 protected:
  TestDatabase db;
  RecordingDerivedDayWriters writers;
  SiteRepairServices services;
  std::map<std::string, std::string> overrides;

  ReseedTest() {
    services.builtInCategory = [](std::string_view domain) -> std::optional<Category> {
      if (domain.find("github.com") != std::string_view::npos) return Category::development;
      if (domain.find("figma.com") != std::string_view::npos) return Category::design;
      return std::nullopt;
    };
    services.siteOverrides = [this](Connection&) { return overrides; };
  }
  void addSite(const std::string& domain, const std::string& category, int categoryResolved) {
    db.queue().write([&](Connection& c) {
      c.run(
          "INSERT INTO site_identity (domain, category, category_resolved, resolved, updated_at) "
          "VALUES (?, ?, ?, 1, 0)",
          sqlArguments(domain, category == "NULL" ? std::optional<std::string>() : category,
                       categoryResolved));
    });
  }
  std::vector<std::string> reseed() {
    return db.queue().write([&](Connection& c) {
      return reseedEmptySiteCategories(c, services, kSiteRepairNow, Calendar::utc(), writers);
    });
  }
  std::string site(const std::string& domain) {
    return db
        .text(
            "SELECT COALESCE(category, 'NULL') || '/' || COALESCE(category_source, 'NULL') FROM "
            "site_identity WHERE domain = '" +
            domain + "'")
        .value_or("");
  }
};

TEST_F(ReseedTest, RepairsResolvedSitesWithNullOrEmptyCategoryAndTheirBlocks) {
  addSite("github.com", "NULL", 1);
  addSite("www.figma.com", "", 1);
  addSite("gitlab.github.com", "", 0);  // not marked categorised
  addSite("api.github.com", "Reference", 1);
  addSite("unknown.org", "", 1);  // no built-in category
  const auto block =
      insertBlock(db, {.day = "2024-03-02", .category = "Other", .siteDomain = std::string("github.com")});
  EXPECT_EQ(reseed(), (std::vector<std::string>{"2024-03-02"}));
  EXPECT_EQ(site("github.com"), "Development/seed-repair");
  EXPECT_EQ(site("www.figma.com"), "Design/seed-repair");
  EXPECT_EQ(site("gitlab.github.com"), "/NULL");
  EXPECT_EQ(site("api.github.com"), "Reference/NULL");
  EXPECT_EQ(site("unknown.org"), "/NULL");
  EXPECT_EQ(workTypeOf(db, block), "Coding/Development");
  // Nothing left to repair but the site the table does not know.
  EXPECT_TRUE(reseed().empty());
  EXPECT_EQ(site("unknown.org"), "/NULL");
}

TEST_F(ReseedTest, AnOverrideOfTheSiteOrAParentKeepsItUntouched) {
  addSite("www.gist.github.com", "", 1);
  const auto block = insertBlock(db, {.category = "Other", .siteDomain = std::string("www.gist.github.com")});
  overrides = {{"github.com", "Reference"}};
  EXPECT_TRUE(reseed().empty());
  EXPECT_EQ(site("www.gist.github.com"), "/NULL");
  EXPECT_EQ(workTypeOf(db, block), "Unclassified/Other");
  overrides = {{"other.com", "Reference"}};
  reseed();
  EXPECT_EQ(site("www.gist.github.com"), "Development/seed-repair");
}

TEST_F(ReseedTest, KnownIconSitesResolvedWithoutIconAreRetried) {
  db.execute(
      "INSERT INTO site_identity (domain, icon_path, resolved, updated_at) VALUES "
      "('known.com', NULL, 1, 0), ('known2.com', '/icons/k.png', 1, 0), ('known3.com', NULL, 0, 0), "
      "('other.com', NULL, 1, 0)");
  db.queue().write([](Connection& c) { retryKnownSiteIcons(c, {"known.com", "known2.com", "known3.com"}); });
  EXPECT_EQ(*db.text("SELECT group_concat(domain || '=' || resolved, ',') FROM (SELECT * FROM site_identity "
                     "ORDER BY domain)"),
            "known.com=0,known2.com=1,known3.com=0,other.com=1");
}

}  // namespace
}  // namespace orlune
