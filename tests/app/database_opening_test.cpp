#include "app/database_opening.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "database/database_file.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

constexpr std::int64_t kNow = 1'710'100'000'000;

std::unique_ptr<DatabaseOpening> openingIn(const TempDir& dir) {
  return std::make_unique<DatabaseOpening>(
      UserFolders{dir / "share", dir / "home"}, [] { return kNow; },
      [] { return *Calendar::inZone("Europe/Berlin"); });
}

// The rows the open changed on its connection: everything the migrations,
// passes and repairs wrote, since the connection is fresh.
std::int64_t changesSinceOpen(OrluneDatabase& db) {
  return db.writer().read([](Connection& c) { return *c.queryInt64("SELECT total_changes()"); });
}

std::optional<std::string> metaValue(OrluneDatabase& db, const std::string& key) {
  return db.writer().read(
      [&](Connection& c) { return c.queryText("SELECT value FROM meta WHERE key = ?", sqlArguments(key)); });
}

std::int64_t insertOtherAppBlock(OrluneDatabase& db, const std::string& appName,
                                 const std::string& bundleID) {
  return db.writer().write([&](Connection& c) {
    c.run(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, work_type) "
        "VALUES (?, ?, ?, ?, 'Other', 'Other', '2024-03-10', 'Unclassified')",
        sqlArguments(kNow - 3'600'000, kNow - 3'000'000, appName, bundleID));
    return c.lastInsertRowId();
  });
}

std::string blockColumn(OrluneDatabase& db, std::int64_t id, const std::string& column) {
  return db.writer().read([&](Connection& c) {
    return *c.queryText("SELECT " + column + " FROM blocks WHERE id = ?", sqlArguments(id));
  });
}

TEST(DatabaseOpeningTest, FirstOpenRunsThePassesAndASecondOpenChangesNothing) {
  TempDir dir;
  auto opening = openingIn(dir);
  {
    auto db = opening->openDefault();
    EXPECT_GT(changesSinceOpen(*db), 0);
    EXPECT_EQ(metaValue(*db, "categoryRenameMigration"), std::optional<std::string>("v6"));
    EXPECT_EQ(metaValue(*db, "subjectCategoryRefile"), std::optional<std::string>("v1"));
    EXPECT_EQ(metaValue(*db, "personalCategoryRefile"), std::optional<std::string>("v2"));
    EXPECT_TRUE(metaValue(*db, std::string(OrluneStartupRepairs::kReclassifiedThroughKey)));
  }
  // A fresh opening, as at the next launch.
  auto db = openingIn(dir)->openDefault();
  EXPECT_EQ(changesSinceOpen(*db), 0);
  db->writer().read([](Connection& c) {
    EXPECT_EQ(c.queryText("SELECT orlune_person_key('Ada')"), std::optional<std::string>("ada"));
  });
}

TEST(DatabaseOpeningTest, AnOtherApplicationBlockIsRefiledAtTheNextOpen) {
  TempDir dir;
  std::int64_t known = 0;
  std::int64_t unknown = 0;
  {
    auto db = openingIn(dir)->openDefault();
    known = insertOtherAppBlock(*db, "Visual Studio Code", "com.microsoft.VSCode");
    unknown = insertOtherAppBlock(*db, "Zeta Scratchpad", "org.example.zeta");
  }
  {
    auto db = openingIn(dir)->openDefault();
    EXPECT_EQ(blockColumn(*db, known, "category"), "Development");
    EXPECT_NE(blockColumn(*db, known, "work_type"), "Unclassified");
    EXPECT_EQ(blockColumn(*db, unknown, "category"), "Other");
  }
  auto db = openingIn(dir)->openDefault();
  EXPECT_EQ(changesSinceOpen(*db), 0);
}

std::string openingFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A rules change is pending (so a sound open would reclassify, refresh and
// write its marks), then 64 random bytes land on a leaf page of the blocks'
// day index.
TEST(DatabaseOpeningTest, ADamagedFileIsRefusedBeforeAnyWriteAndKeepsEveryByte) {
  TempDir dir;
  std::filesystem::path file;
  std::int64_t leafPage = 0;
  std::int64_t pageSize = 0;
  {
    auto db = openingIn(dir)->openDefault();
    file = db->path();
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 2000; ++i) {
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
            "work_type) VALUES (?, ?, 'Code', 'com.microsoft.VSCode', 'Development', 'app', ?, "
            "'Unclassified')",
            kNow - 90'000'000 + i * 20'000, kNow - 90'000'000 + i * 20'000 + 10'000,
            i < 1000 ? "2024-03-09" : "2024-03-10");
      }
      c.execute("DELETE FROM meta WHERE key = 'workTypeReclassifiedThrough'");
    });
    db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    db->writer().read([&](Connection& c) {
      leafPage = *c.queryInt64(
          "SELECT pageno FROM dbstat WHERE pagetype = 'leaf' AND name = 'idx_blocks_day' LIMIT 1 OFFSET 2");
      pageSize = *c.queryInt64("PRAGMA page_size");
    });
  }
  std::mt19937 random(64);
  std::string noise(64, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xff);
  {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp((leafPage - 1) * pageSize);
    out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  const std::string damaged = openingFileBytes(file);

  try {
    openingIn(dir)->openDefault();
    ADD_FAILURE() << "the damaged file opened";
  } catch (const DatabaseFileFailure& failure) {
    EXPECT_EQ(failure.error(), DatabaseFileError::damaged) << failure.what();
  }
  EXPECT_EQ(openingFileBytes(file), damaged);
}

// Capture's block write through the application's own wiring: links are
// cleaned by the real sanitiser, the day comes from the opening's calendar.
TEST(DatabaseOpeningTest, CapturedBlocksAreCleanedByTheRealURLSanitiser) {
  TempDir dir;
  auto opening = openingIn(dir);
  auto db = opening->openDefault();
  BlockRow row;
  row.start = kNow - 60'000;
  row.end = kNow - 10'000;
  row.appName = "Browser";
  row.bundleID = "org.example.browser";
  row.category = "Work";
  row.activityType = "app";
  row.day = "capture-day";
  row.url = "https://ann:secret@example.com/?next=https://u:p@evil.com/x?y=1";
  row.windowTitle = "Sign in https://bot:token@ci.example/run — Browser";
  const auto outcome = recordCapturedBlock(db->writer(), row, std::nullopt, opening->capturedBlockContext());
  ASSERT_TRUE(outcome.result.inserted);
  EXPECT_EQ(blockColumn(*db, *outcome.blockID, "url"), "https://example.com?next=https://evil.com/x?y=1");
  EXPECT_EQ(blockColumn(*db, *outcome.blockID, "window_title"), "Sign in https://ci.example/run — Browser");
  EXPECT_EQ(blockColumn(*db, *outcome.blockID, "day"), "2024-03-10");
}

}  // namespace
}  // namespace orlune
