#include "database/upkeep/startup_repairs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "database/meta_table.h"
#include "database/upkeep/upkeep_fixtures.h"
#include "testing/temp_dir.h"
#include "things/work_type.h"

namespace orlune {
namespace {

using testing::insertBlock;
using testing::RecordingDerivedDayWriters;
using testing::StatementLog;
using testing::TestDatabase;

constexpr std::int64_t kStartupNow = 1'710'000'000'000;

class StartupRepairsTest : public ::testing::Test {
 protected:
  TestDatabase db;
  RecordingDerivedDayWriters writers;
  std::function<void(Connection&)> refile;
  std::vector<std::string> statements;
  std::int64_t changes = 0;  // rows the last run changed

  StartupRepairServices services() {
    StartupRepairServices s;
    s.refileAppBlocks = [this](Connection& c) {
      if (refile) refile(c);
    };
    s.sites.builtInCategory = [](std::string_view) { return std::optional<Category>(Category::reference); };
    s.sites.knownIconDomains = {"known.com"};
    s.nowMs = [] { return kStartupNow; };
    s.currentCalendar = [] { return Calendar::utc(); };
    return s;
  }
  void run() {
    OrluneStartupRepairs repairs(services(), writers);
    db.queue().write([&](Connection& c) {
      StatementLog log(c);
      const auto before = sqlite3_total_changes64(c.handle());
      OrluneDatabase::runStartupRepairs(c, repairs, kStartupNow, Calendar::utc());
      changes = sqlite3_total_changes64(c.handle()) - before;
      statements = log.statements();
    });
  }
  // What the launch runs after an open that left the whole history for
  // later; returns whether it finished.
  bool catchUp(const std::function<bool()>& keepGoing = {}) {
    OrluneStartupRepairs repairs(services(), writers);
    return repairs.finishDeferredRepairs(db.queue(), keepGoing);
  }
  bool pending() {
    return db.queue().read([](Connection& c) { return OrluneStartupRepairs::deferredRepairsPending(c); });
  }
  std::size_t reclassificationSelects() const {
    std::size_t n = 0;
    for (const auto& s : statements)
      n += s.find("FROM blocks WHERE work_type = 'Unclassified'") != std::string::npos;
    return n;
  }
  std::string workType(std::int64_t id) {
    return *db.text("SELECT work_type FROM blocks WHERE id = " + std::to_string(id));
  }
};

TEST_F(StartupRepairsTest, ASecondRunExaminesOnlyNewBlocksAndChangesNothingWhenConsistent) {
  const auto code = insertBlock(db, {});
  const auto unknown = insertBlock(db, {.category = "Productivity"});  // stays "Unclassified"
  run();  // no mark yet: the whole history, after the open
  EXPECT_EQ(workType(code), "Unclassified");
  EXPECT_TRUE(catchUp());
  EXPECT_EQ(workType(code), "Coding");
  EXPECT_EQ(workType(unknown), "Unclassified");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'workTypeReclassifiedThrough'"),
            "1:" + std::to_string(unknown));

  run();  // nothing to do: changes nothing, one (empty) batch above the mark
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(reclassificationSelects(), 1u);
  EXPECT_EQ(db.queue().read([](Connection& c) { return OrluneStartupRepairs::reclassificationStart(c); }),
            unknown);

  const auto added = insertBlock(db, {.day = "2024-03-07", .category = "Design"});
  run();
  EXPECT_EQ(workType(added), "Designing");
  EXPECT_EQ(writers.calls.back(), "refresh 2024-03-07");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'workTypeReclassifiedThrough'"),
            "1:" + std::to_string(added));
}

TEST_F(StartupRepairsTest, ARefileThatChangedBlocksOrANewRulesRevisionExaminesTheWholeHistory) {
  const auto refiled = insertBlock(db, {.category = "Other", .appName = "Figma"});
  insertBlock(db, {.category = "Productivity"});
  run();
  EXPECT_TRUE(catchUp());
  EXPECT_EQ(workType(refiled), "Unclassified");

  refile = [](Connection& c) { c.run("UPDATE blocks SET category = 'Design' WHERE app_name = 'Figma'"); };
  run();
  EXPECT_TRUE(pending());
  EXPECT_TRUE(catchUp());
  EXPECT_EQ(workType(refiled), "Designing");

  refile = nullptr;
  db.execute("UPDATE blocks SET work_type = 'Unclassified', category = 'Development' WHERE id = " +
             std::to_string(refiled));
  db.execute("UPDATE meta SET value = '0:999999' WHERE key = 'workTypeReclassifiedThrough'");
  run();
  EXPECT_EQ(workType(refiled), "Unclassified");
  EXPECT_TRUE(catchUp());
  EXPECT_EQ(workType(refiled), "Coding");
  EXPECT_FALSE(pending());
}

TEST_F(StartupRepairsTest, SiteRepairsRunInTheSameWrite) {
  db.execute(
      "INSERT INTO site_identity (domain, category, category_resolved, resolved, updated_at) VALUES "
      "('empty.com', '', 1, 1, 0), ('known.com', 'Reference', 1, 1, 0)");
  insertBlock(db, {.day = "2024-03-09",
                   .category = "Other",
                   .workType = std::string("Reading"),
                   .siteDomain = std::string("empty.com")});
  run();
  EXPECT_EQ(*db.text("SELECT category FROM site_identity WHERE domain = 'empty.com'"), "Reference");
  EXPECT_EQ(*db.text("SELECT category FROM blocks"), "Reference");
  EXPECT_EQ(writers.calls, (std::vector<std::string>{"refresh 2024-03-09"}));
  EXPECT_EQ(db.count("SELECT resolved FROM site_identity WHERE domain = 'known.com'"), 0);
  run();
  EXPECT_EQ(changes, 0);
}

TEST_F(StartupRepairsTest, AFailingStepRollsTheWholeRepairWriteBack) {
  db.execute("INSERT INTO meta (key, value) VALUES ('workTypeReclassifiedThrough', '" +
             std::to_string(kWorkTypeRulesRevision) + ":0')");
  insertBlock(db, {});
  db.execute(
      "INSERT INTO site_identity (domain, category, category_resolved, resolved, updated_at) VALUES "
      "('empty.com', '', 1, 1, 0), ('known.com', NULL, 1, 1, 0)");
  OrluneStartupRepairs repairs(services(), writers);
  const int failures = testing::sweepInjectedFailures(db, {"blocks", "site_identity", "meta"}, [&] {
    db.queue().write(
        [&](Connection& c) { OrluneDatabase::runStartupRepairs(c, repairs, kStartupNow, Calendar::utc()); });
  });
  EXPECT_GE(failures, 6);
  EXPECT_EQ(*db.text("SELECT work_type FROM blocks"), "Coding");
}

// The open leaves the whole history, and the site repairs that come after
// it, to the launch; a pass stopped between batches goes on where it stopped,
// also across another open, and ends with the site repairs.
TEST_F(StartupRepairsTest, AWholeHistoryPassRunsAfterTheOpenInBatchesAndResumesWhereItStopped) {
  db.execute(
      "INSERT INTO site_identity (domain, category, category_resolved, resolved, updated_at) VALUES "
      "('empty.com', '', 1, 1, 0)");
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 1000; ++i) {
    ids.push_back(insertBlock(
        db, {.day = i < 500 ? "2024-03-07" : "2024-03-08", .category = i % 2 ? "Design" : "Development"}));
  }
  run();
  EXPECT_TRUE(pending());
  EXPECT_EQ(reclassificationSelects(), 0u);  // the open examined nothing
  EXPECT_EQ(*db.text("SELECT category FROM site_identity"), "");
  EXPECT_EQ(writers.calls, std::vector<std::string>{});

  int writes = 0;
  EXPECT_FALSE(catchUp([&] { return ++writes <= 1; }));  // one batch of 400
  EXPECT_EQ(workType(ids[399]), "Designing");
  EXPECT_EQ(workType(ids[400]), "Unclassified");
  EXPECT_EQ(writers.calls, std::vector<std::string>{"refresh 2024-03-07"});

  run();  // the next open defers again and keeps the place reached
  EXPECT_TRUE(pending());
  EXPECT_EQ(workType(ids[400]), "Unclassified");
  EXPECT_EQ(*db.text("SELECT category FROM site_identity"), "");

  EXPECT_TRUE(catchUp());
  EXPECT_FALSE(pending());
  EXPECT_EQ(db.count("SELECT id FROM blocks WHERE work_type = 'Unclassified'"), 0);
  EXPECT_EQ(writers.calls, (std::vector<std::string>{"refresh 2024-03-07", "refresh 2024-03-07 2024-03-08",
                                                     "refresh 2024-03-08"}));
  EXPECT_EQ(*db.text("SELECT category FROM site_identity"), "Reference");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'workTypeReclassifiedThrough'"),
            std::to_string(kWorkTypeRulesRevision) + ":" + std::to_string(ids.back()));

  run();  // caught up: the open changes nothing
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(pending());
}

TEST(StartupRepairsOpenTest, ASecondOpenOfAConsistentFileWritesNothing) {
  testing::TempDir dir;
  const auto file = dir / "journal.db";
  RecordingDerivedDayWriters writers;
  StartupRepairServices services;
  services.nowMs = [] { return kStartupNow; };
  services.currentCalendar = [] { return Calendar::utc(); };
  OrluneStartupRepairs repairs(services, writers);
  DatabaseOpenContext context;
  context.startupRepairs = &repairs;
  context.nowMs = [] { return kStartupNow; };
  context.currentCalendar = [] { return Calendar::utc(); };
  {
    auto db = OrluneDatabase::open(file, context);
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 20; ++i) insertBlock(c, {.category = i % 2 ? "Development" : "Productivity"});
    });
  }
  { auto db = OrluneDatabase::open(file, context); }  // repairs what there is
  auto db = OrluneDatabase::open(file, context);
  auto wal = file;
  wal += "-wal";
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(wal, ec), 0u);
  EXPECT_EQ(db->writer().read([](Connection& c) {
    return c.queryInt64("SELECT COUNT(*) FROM blocks WHERE work_type = 'Coding'").value_or(0);
  }),
            10);
}

}  // namespace
}  // namespace orlune
