#include "database/upkeep/work_type_reclassification.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "database/upkeep/upkeep_fixtures.h"
#include "things/work_type.h"

namespace orlune {
namespace {

using testing::BlockSeed;
using testing::insertBlock;
using testing::placeholderCount;
using testing::RecordingDerivedDayWriters;
using testing::StatementLog;
using testing::TestDatabase;

constexpr std::int64_t kReclassifyNow = 1'710'000'000'000;

std::vector<std::string> reclassify(TestDatabase& db, const ReclassificationScope& scope,
                                    RecordingDerivedDayWriters& writers,
                                    std::vector<std::string>* statements = nullptr) {
  return db.queue().write([&](Connection& c) {
    StatementLog log(c);
    auto days = reclassifyBlockWorkTypes(c, scope, kReclassifyNow, Calendar::utc(), writers);
    if (statements) *statements = log.statements();
    return days;
  });
}

std::vector<std::string> only(const std::vector<std::string>& statements, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : statements) {
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

TEST(WorkTypeReclassificationTest, NothingToDoRunsOneSelectAndRefreshesNothing) {
  TestDatabase db;
  insertBlock(db, {.workType = std::string("Coding")});
  insertBlock(db, {.category = "Other"});       // "Other" is never selected
  insertBlock(db, {.workType = std::nullopt});  // neither is NULL
  RecordingDerivedDayWriters writers;
  std::vector<std::string> statements;
  EXPECT_TRUE(reclassify(db, ReclassificationScope::all(), writers, &statements).empty());
  EXPECT_EQ(statements.size(), 1u);
  EXPECT_TRUE(writers.calls.empty());
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE work_type = 'Unclassified'"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE work_type IS NULL"), 1);
}

TEST(WorkTypeReclassificationTest, ReadsInBatchesOf400AndWritesEachBatchBeforeTheNext) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    for (int i = 0; i < 1000; ++i) insertBlock(c, {.day = i < 500 ? "2024-03-05" : "2024-03-04"});
  });
  RecordingDerivedDayWriters writers;
  std::vector<std::string> statements;
  const auto days = reclassify(db, ReclassificationScope::all(), writers, &statements);
  EXPECT_EQ(days, (std::vector<std::string>{"2024-03-04", "2024-03-05"}));
  ASSERT_EQ(statements.size(), 7u);
  // select, update, select, update, select, update, empty select
  const std::vector<std::size_t> updateSizes = {400, 400, 200};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(statements[2 * i].rfind("SELECT", 0), 0u);
    EXPECT_EQ(statements[2 * i + 1].rfind("UPDATE blocks SET work_type", 0), 0u);
    EXPECT_EQ(placeholderCount(statements[2 * i + 1]), updateSizes[i] + 1);
  }
  EXPECT_EQ(statements[6].rfind("SELECT", 0), 0u);
  EXPECT_EQ(writers.calls, (std::vector<std::string>{"refresh 2024-03-04 2024-03-05"}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE work_type = 'Coding'"), 1000);
}

TEST(WorkTypeReclassificationTest, OneUpdatePerWorkTypeInRawValueOrderAndUnusableCategoriesKeepTheirType) {
  TestDatabase db;
  const auto design = insertBlock(db, {.day = "2024-03-06", .category = "Design"});
  const auto code = insertBlock(db, {.day = "2024-03-05", .category = "Development"});
  const auto unknown = insertBlock(db, {.day = "2024-03-07", .category = "Productivity"});
  RecordingDerivedDayWriters writers;
  std::vector<std::string> statements;
  EXPECT_EQ(reclassify(db, ReclassificationScope::all(), writers, &statements),
            (std::vector<std::string>{"2024-03-05", "2024-03-06"}));
  const auto updates = only(statements, "UPDATE");
  ASSERT_EQ(updates.size(), 2u);
  // "Coding" before "Designing".
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(code)), "Coding");
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(design)), "Designing");
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(unknown)), "Unclassified");
}

TEST(WorkTypeReclassificationTest, ScopesMatchOneSiteExactlyOrOneApplicationWithoutSite) {
  TestDatabase db;
  const auto site = insertBlock(db, {.siteDomain = std::string("example.com")});
  const auto subdomain = insertBlock(db, {.siteDomain = std::string("docs.example.com")});
  const auto appOnly = insertBlock(db, {.appName = "Mail"});
  const auto appWithSite =
      insertBlock(db, {.appName = "Mail", .siteDomain = std::string("mail.example.org")});
  RecordingDerivedDayWriters writers;

  reclassify(db, ReclassificationScope::site("example.com"), writers);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE work_type = 'Coding'"), 1);
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(site)), "Coding");

  reclassify(db, ReclassificationScope::app("Mail"), writers);
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(appOnly)), "Coding");
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(appWithSite)),
            "Unclassified");
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(subdomain)), "Unclassified");
}

TEST(WorkTypeReclassificationTest, ResumesAfterAGivenId) {
  TestDatabase db;
  const auto first = insertBlock(db, {});
  const auto second = insertBlock(db, {.day = "2024-03-06"});
  RecordingDerivedDayWriters writers;
  const auto days = db.queue().write([&](Connection& c) {
    return reclassifyBlockWorkTypesAfter(c, first, kReclassifyNow, Calendar::utc(), writers);
  });
  EXPECT_EQ(days, (std::vector<std::string>{"2024-03-06"}));
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(first)), "Unclassified");
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(second)), "Coding");
}

TEST(WorkTypeReclassificationTest,
     BrowserWritingRepairMovesOnlyBrowserBlocksTheClassifierNoLongerCallsWriting) {
  TestDatabase db;
  ClassifyWorkInput stillWriting{.bundleID = "com.google.Chrome",
                                 .siteDomain = std::string("docs.google.com"),
                                 .category = Category::documentation,
                                 .typingSeconds = 50,
                                 .activeSeconds = 60};
  ASSERT_EQ(stillWriting.classify(), WorkType::writing);
  db.queue().write([](Connection& c) {
    for (int i = 0; i < 900; ++i) {
      insertBlock(c, {.day = i % 2 ? "2024-03-05" : "2024-03-04",
                      .category = "Reference",
                      .workType = std::string("Writing"),
                      .bundleID = "org.mozilla.firefox"});
    }
  });
  const auto kept = insertBlock(db, {.day = "2024-03-08",
                                     .category = "Documentation",
                                     .workType = std::string("Writing"),
                                     .bundleID = "com.google.Chrome",
                                     .siteDomain = std::string("docs.google.com"),
                                     .typingSeconds = 50,
                                     .activeSeconds = 60});
  const auto native = insertBlock(db, {.day = "2024-03-09",
                                       .category = "Reference",
                                       .workType = std::string("Writing"),
                                       .bundleID = "com.example.notes"});
  RecordingDerivedDayWriters writers;
  std::vector<std::string> statements;
  const auto days = db.queue().write([&](Connection& c) {
    StatementLog log(c);
    auto out = repairBrowserWritingWorkTypes(c, kReclassifyNow, Calendar::utc(), writers);
    statements = log.statements();
    return out;
  });
  EXPECT_EQ(days, (std::vector<std::string>{"2024-03-04", "2024-03-05"}));
  const auto updates = only(statements, "UPDATE");
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(placeholderCount(updates[0]), 401u);
  EXPECT_EQ(placeholderCount(updates[1]), 401u);
  EXPECT_EQ(placeholderCount(updates[2]), 101u);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE work_type = 'Reading'"), 900);
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(kept)), "Writing");
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(native)), "Writing");
}

TEST(WorkTypeReclassificationTest, AFailureAnywhereLeavesTheWriteUndone) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    for (int i = 0; i < 6; ++i) insertBlock(c, {.day = i % 2 ? "2024-03-05" : "2024-03-04"});
  });
  RecordingDerivedDayWriters writers;
  const int failures = testing::sweepInjectedFailures(db, {"blocks"}, [&] {
    db.queue().write([&](Connection& c) {
      reclassifyBlockWorkTypes(c, ReclassificationScope::all(), kReclassifyNow, Calendar::utc(), writers);
    });
  });
  EXPECT_GE(failures, 3);  // select (one step per row), update, empty select
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE work_type = 'Coding'"), 6);
}

}  // namespace
}  // namespace orlune
