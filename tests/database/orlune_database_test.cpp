#include "database/orlune_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "database/meta_table.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/migrator.h"
#include "database/writes/test_database.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

std::int64_t fixedNow() { return 1'700'000'000'000; }

DatabaseOpenContext contextIn(const TempDir& dir) {
  DatabaseOpenContext context;
  context.folders.applicationSupport = dir / "share";
  context.folders.home = dir / "home";
  context.nowMs = fixedNow;
  context.currentCalendar = [] { return *Calendar::inZone("Europe/Berlin"); };
  return context;
}

int modeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

std::int64_t count(OrluneDatabase& db, const std::string& table) {
  return db.writer().read([&](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM " + table); });
}

TEST(OrluneDatabaseTest, FirstOpenCreatesPrivateFolderAndMigratedFile) {
  TempDir dir;
  auto context = contextIn(dir);
  auto db = OrluneDatabase::openDefault(context);
  auto file = dir / "share" / "Orlune" / "journal.db";
  EXPECT_EQ(db->path(), file);
  EXPECT_EQ(modeOf(dir / "share" / "Orlune"), 0700);
  EXPECT_EQ(modeOf(file), 0600);

  db->writer().read([](Connection& c) {
    EXPECT_EQ(c.queryText("PRAGMA journal_mode"), std::optional<std::string>("wal"));
    EXPECT_EQ(c.queryInt64("PRAGMA synchronous"), 1);  // NORMAL
    EXPECT_EQ(c.queryInt64("PRAGMA foreign_keys"), 1);
  });
  auto applied = Migrator::appliedIdentifiers(db->writer());
  NoMigrationRepairs none;
  auto list = orluneMigrator(MigrationContext{&none, fixedNow, [] { return Calendar::utc(); }}).migrations();
  ASSERT_EQ(applied.size(), list.size());
  EXPECT_EQ(applied.size(), 78u);
  EXPECT_EQ(applied.front(), "v1");
  EXPECT_EQ(applied.back(), "v80-thing-revisions");
}

TEST(OrluneDatabaseTest, SecondOpenAppliesNothingAndTightensModes) {
  TempDir dir;
  auto context = contextIn(dir);
  { OrluneDatabase::openDefault(context); }
  auto file = dir / "share" / "Orlune" / "journal.db";
  ::chmod(file.c_str(), 0644);
  ::chmod((dir / "share" / "Orlune").c_str(), 0755);

  auto db = OrluneDatabase::openDefault(context);
  EXPECT_EQ(Migrator::appliedIdentifiers(db->writer()).size(), 78u);
  EXPECT_EQ(modeOf(file), 0600);
  EXPECT_EQ(modeOf(dir / "share" / "Orlune"), 0700);
}

TEST(OrluneDatabaseTest, NoApplicationSupportFolderIsALocationError) {
  UserFolders folders;
  try {
    OrluneDatabase::directoryURL(folders);
    FAIL() << "expected a location error";
  } catch (const DatabaseLocationFailure& failure) {
    EXPECT_EQ(failure.error(), DatabaseLocationError::applicationSupportDirectoryUnavailable);
  }
  EXPECT_EQ(OrluneDatabase::legacyDatabaseURL(UserFolders{std::nullopt, "/home/ada"}),
            std::filesystem::path("/home/ada/.var/app/app.orlune.Orlune/data/Orlune/journal.db"));
}

TEST(OrluneDatabaseTest, PassesAndRepairsRunInOrderAfterTheMigrations) {
  TempDir dir;
  auto context = contextIn(dir);
  std::vector<std::string> order;
  struct RecordingRepairs : StartupRepairs {
    std::vector<std::string>* order;
    explicit RecordingRepairs(std::vector<std::string>* o) : order(o) {}
    void refileAppBlocks(Connection& c) override {
      // Runs after every migration: the newest table is there.
      EXPECT_TRUE(c.tableExists("plan_labels"));
      order->push_back("refile");
    }
    void reclassifyBlockWorkTypes(Connection&, std::int64_t now, const Calendar& calendar) override {
      EXPECT_EQ(now, fixedNow());
      EXPECT_EQ(calendar.zoneIdentifier(), "Europe/Berlin");
      order->push_back("reclassify");
    }
    void reseedEmptySiteCategories(Connection&) override { order->push_back("reseed"); }
    void retryKnownSiteIcons(Connection&) override { order->push_back("icons"); }
  };
  RecordingRepairs repairs(&order);
  context.startupRepairs = &repairs;
  context.connectionSetup = {[&](Connection& c) {
    EXPECT_FALSE(c.tableExists("blocks"));  // before the migrations
    c.registerFunction("orlune_test_twice", 1, [](std::span<const SqlValue> args) -> SqlValue {
      return std::get<std::int64_t>(args[0]) * 2;
    });
    order.push_back("setup");
  }};
  context.oneTimeCategoryPasses = {
      [&](Connection&) {
        order.push_back("rename");
        return true;
      },
      [&](Connection&) {
        order.push_back("subject");
        return false;
      },
      [&](Connection&) {
        order.push_back("personal");
        return false;
      },
  };
  auto db = OrluneDatabase::openDefault(context);
  EXPECT_EQ(db->writer().read([](Connection& c) { return c.queryInt64("SELECT orlune_test_twice(21)"); }),
            42);
  EXPECT_EQ(order, (std::vector<std::string>{"setup", "rename", "subject", "personal", "refile", "reclassify",
                                             "reseed", "icons"}));
}

TEST(OrluneDatabaseTest, FailingMigrationKeepsEarlierOnesAndTheNextOpenResumes) {
  TempDir dir;
  auto context = contextIn(dir);
  auto file = dir / "journal.db";
  {
    auto queue = DatabaseQueue::open(file);
    NoMigrationRepairs none;
    orluneMigrator(MigrationContext{&none, fixedNow, [] { return Calendar::utc(); }}).migrate(*queue, "v3");
    // A stray table makes "v4" fail when it creates streams.
    queue->write([](Connection& c) { c.execute("CREATE TABLE streams (x)"); });
  }
  EXPECT_ANY_THROW(OrluneDatabase::open(file, context));
  {
    auto queue = DatabaseQueue::open(file);
    EXPECT_EQ(Migrator::appliedIdentifiers(*queue), (std::vector<std::string>{"v1", "v2", "v3"}));
    queue->write([](Connection& c) { c.execute("DROP TABLE streams"); });
  }
  auto db = OrluneDatabase::open(file, context);
  EXPECT_EQ(Migrator::appliedIdentifiers(db->writer()).size(), 78u);
}

// A legacy file with the columns the import reads, in the old layout.
void writeLegacyFile(const std::filesystem::path& path) {
  auto queue = DatabaseQueue::open(path);
  queue->write([](Connection& c) {
    c.execute(
        "CREATE TABLE things (id INTEGER PRIMARY KEY, identity_key TEXT UNIQUE, label TEXT, kind TEXT);"
        "CREATE TABLE blocks (id INTEGER PRIMARY KEY, start_ts INTEGER, end_ts INTEGER, app_name TEXT,"
        " bundle_id TEXT, window_title TEXT, url TEXT, app_path TEXT, entity TEXT, category TEXT,"
        " activity_type TEXT, day TEXT, thing_id INTEGER, site_domain TEXT, work_type TEXT);"
        "CREATE TABLE site_identity (domain TEXT PRIMARY KEY, name TEXT, icon_path TEXT, icon_source TEXT,"
        " category TEXT, category_source TEXT, category_resolved INTEGER, resolved INTEGER, updated_at "
        "INTEGER);"
        "CREATE TABLE day_events (id INTEGER PRIMARY KEY, day TEXT, kind TEXT, start_ts INTEGER, end_ts "
        "INTEGER);"
        "CREATE TABLE meeting_spans (id INTEGER PRIMARY KEY, source TEXT, start_ts INTEGER, end_ts INTEGER,"
        " day TEXT);"
        "CREATE TABLE day_summaries (day TEXT PRIMARY KEY, tense TEXT, source TEXT, blocked INTEGER,"
        " segments TEXT, signature TEXT, updated_at INTEGER);"
        "INSERT INTO things VALUES (7, 'app:org.gnome.gedit', 'Text Editor', 'app');"
        "INSERT INTO things VALUES (8, 'doc:legacy-only', 'Old', 'doc');"
        "INSERT INTO blocks VALUES (1, 1000, 61000, 'Text Editor', 'org.gnome.gedit', 'notes', NULL, NULL,"
        " NULL, 'Other', 'app', '1970-01-01', 7, NULL, 'Unclassified');"
        "INSERT INTO blocks VALUES (2, 90000, 80000, 'Broken', 'x.broken', 't', NULL, NULL, NULL, 'Other', "
        "'app',"
        " '1970-01-01', NULL, NULL, 'Unclassified');"
        "INSERT INTO site_identity VALUES ('example.com', 'Example', NULL, NULL, 'Other', NULL, 0, 0, 1);"
        "INSERT INTO day_events VALUES (1, '1970-01-01', 'unobserved', 100000, 200000);"
        "INSERT INTO meeting_spans VALUES (1, 'audio', 300000, 400000, '1970-01-01');"
        "INSERT INTO day_summaries VALUES ('1970-01-01', 'past', 'local', 0, '[]', 'final', 5);");
  });
}

TEST(OrluneDatabaseTest, LegacyImportAdoptsOnceWithoutDuplicates) {
  TempDir dir;
  auto context = contextIn(dir);
  auto legacy = OrluneDatabase::legacyDatabaseURL(context.folders);
  std::filesystem::create_directories(legacy.parent_path());
  writeLegacyFile(legacy);

  auto db = OrluneDatabase::openDefault(context);
  EXPECT_EQ(db->writer().read([](Connection& c) { return readMetaValue(c, "legacyJournalAdopted"); }),
            std::optional<std::string>("1"));
  // The inverted block is left behind instead of failing the import.
  EXPECT_EQ(count(*db, "blocks"), 1);
  EXPECT_EQ(count(*db, "things"), 2);
  EXPECT_EQ(count(*db, "site_identity"), 1);
  EXPECT_EQ(count(*db, "day_events"), 1);
  EXPECT_EQ(count(*db, "meeting_spans"), 1);
  EXPECT_EQ(count(*db, "day_summaries"), 1);
  auto thingKey = db->writer().read([](Connection& c) {
    return c.queryText("SELECT t.identity_key FROM blocks b JOIN things t ON t.id = b.thing_id");
  });
  EXPECT_EQ(thingKey, std::optional<std::string>("app:org.gnome.gedit"));

  EXPECT_FALSE(legacyAdoptionPending(*db, legacy));
  EXPECT_FALSE(legacyAdoptionPending(*db, dir.path() / "nothing-here.db"));

  // The flag lost: a second import of the same file adds nothing.
  db->writer().write([](Connection& c) { deleteMetaValue(c, "legacyJournalAdopted"); });
  EXPECT_TRUE(legacyAdoptionPending(*db, legacy));
  adoptLegacyDatabase(*db, legacy);
  for (const char* table :
       {"blocks", "things", "site_identity", "day_events", "meeting_spans", "day_summaries"}) {
    EXPECT_EQ(count(*db, table), std::string(table) == "things" ? 2 : 1) << table;
  }
}

// Legacy rows obey what every captured block obeys: cleaned links, no
// overlap (the blocks already here win), at least a second; and the days they
// land on are refreshed in the same write.
TEST(OrluneDatabaseTest, LegacyBlocksFollowTheCapturedBlockRulesAndTheirDaysAreRefreshed) {
  TempDir dir;
  auto context = contextIn(dir);
  testing::RecordingDerivedDayWriters derived;
  context.derivedDays = &derived;
  const std::int64_t t = testing::utcMs(2024, 6, 10, 8);
  const auto legacy = OrluneDatabase::legacyDatabaseURL(context.folders);
  std::filesystem::create_directories(legacy.parent_path());
  writeLegacyFile(legacy);
  {
    auto queue = DatabaseQueue::open(legacy);
    queue->write([&](Connection& c) {
      c.execute("DELETE FROM blocks; DELETE FROM day_summaries");
      const auto add = [&](std::int64_t start, std::int64_t end, const char* url, const char* title) {
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, category, "
            "activity_type, day, work_type) VALUES (?, ?, 'Browser', 'org.example.browser', ?, ?, 'Work', "
            "'app', '2024-06-10', 'Browsing')",
            start, end, title ? std::optional<std::string>(title) : std::nullopt,
            url ? std::optional<std::string>(url) : std::nullopt);
      };
      add(t, t + 50'000, "https://ann:secret@example.com/a", "see https://x:y@host/z now");
      add(t + 40'000, t + 120'000, nullptr, nullptr);     // overlaps the one before and the one here
      add(t + 150'000, t + 300'000, "no host", nullptr);  // starts inside the one here
      add(t + 300'000, t + 300'500, nullptr, nullptr);    // half a second
      add(t + 310'000, t + 320'000, nullptr, nullptr);
    });
  }
  {
    // The block already here, in the live file, before the adoption.
    auto db = OrluneDatabase::open(OrluneDatabase::directoryURL(context.folders) / "journal.db", context);
    db->writer().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'Editor', 'org.example.editor', 'Work', 'app', '2024-06-10')",
          t + 100'000, t + 200'000);
    });
  }
  auto db = OrluneDatabase::openDefault(context);
  const auto rows = db->writer().read([](Connection& c) {
    return c.fetchAll<std::string>(
        "SELECT start_ts || '-' || end_ts || ' ' || bundle_id || ' ' || COALESCE(url, '-') || ' ' || "
        "COALESCE(window_title, '-') AS line FROM blocks ORDER BY start_ts",
        {}, [](const Row& r) { return r.text("line"); });
  });
  const auto at = [&](std::int64_t offsetMs) { return std::to_string(t + offsetMs); };
  EXPECT_EQ(rows, (std::vector<std::string>{
                      at(0) + "-" + at(50'000) +
                          " org.example.browser https://example.com/a see https://host/z now",
                      at(50'000) + "-" + at(100'000) + " org.example.browser - -",
                      at(100'000) + "-" + at(200'000) + " org.example.editor - -",
                      at(200'000) + "-" + at(300'000) + " org.example.browser - -",
                      at(310'000) + "-" + at(320'000) + " org.example.browser - -",
                  }));
  EXPECT_EQ(derived.calls, (std::vector<std::string>{"refresh 2024-06-10"}));
  EXPECT_EQ(db->writer().read([](Connection& c) { return readMetaValue(c, "legacyJournalAdopted"); }),
            std::optional<std::string>("1"));
}

TEST(OrluneDatabaseTest, UnreadableLegacyFileLeavesTheFlagUnsetAndTheOpenSucceeds) {
  TempDir dir;
  auto context = contextIn(dir);
  auto legacy = OrluneDatabase::legacyDatabaseURL(context.folders);
  std::filesystem::create_directories(legacy.parent_path());
  {
    std::FILE* f = std::fopen(legacy.c_str(), "w");
    std::fputs("not a database at all, just text", f);
    std::fclose(f);
  }
  auto db = OrluneDatabase::openDefault(context);
  EXPECT_EQ(db->writer().read([](Connection& c) { return readMetaValue(c, "legacyJournalAdopted"); }),
            std::nullopt);
  EXPECT_EQ(count(*db, "blocks"), 0);
}

}  // namespace
}  // namespace orlune
