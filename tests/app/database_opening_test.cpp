#include "app/database_opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "app/launch_plan.h"
#include "database/database_file.h"
#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/upkeep/deferred_day_refresh.h"
#include "database/upkeep/work_type_reclassification.h"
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
    // The refile changed a block, so the whole history is examined again,
    // after the open, as the launch does while it catches up.
    auto opening = openingIn(dir);
    auto db = opening->openDefault();
    EXPECT_EQ(blockColumn(*db, known, "category"), "Development");
    EXPECT_TRUE(opening->finishDeferredRepairs(*db, {}));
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

// 1,500 blocks on 30 days with rollups and summaries, every one waiting for
// new work-type rules (the mark names an older revision); closed and
// checkpointed.
std::filesystem::path historyWaitingForNewRules(const TempDir& dir) {
  auto opening = openingIn(dir);
  auto db = opening->openDefault();
  opening->shareStreamOwnership(*db);
  db->writer().write([](Connection& c) {
    constexpr const char* kinds[][3] = {{"Code", "com.microsoft.VSCode", "Development"},
                                        {"Figma", "com.figma.Desktop", "Design"},
                                        {"Notes", "org.example.notes", "Productivity"}};
    for (int i = 0; i < 1500; ++i) {
      const auto& kind = kinds[i % 3];
      const int day = i / 50;
      const std::int64_t start = kNow - (31 - day) * 86'400'000LL + (i % 50) * 60'000;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) VALUES (?, ?, ?, ?, ?, 'app', ?, 'Unclassified')",
          start, start + 50'000, kind[0], kind[1], kind[2],
          dayKey(start, *Calendar::inZone("Europe/Berlin")));
    }
  });
  // The days' rollups and summaries as they stood before the rules changed.
  const auto days = db->writer().read([](Connection& c) {
    std::set<std::string> out;
    c.forEach("SELECT DISTINCT day FROM blocks", {}, [&](const Row& row) { out.insert(row.text("day")); });
    return out;
  });
  db->writer().write([&](Connection& c) {
    for (const auto& day : days) {
      opening->derivedDayWriters().writeRollup(c, day, BlockQueries::fetchDay(c, day), kNow,
                                               *Calendar::inZone("Europe/Berlin"));
    }
    c.execute("UPDATE meta SET value = '0:999999' WHERE key = 'workTypeReclassifiedThrough'");
  });
  db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  return db->path();
}

std::string cellText(const SqlValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* blob = std::get_if<Blob>(&value)) return "blob:" + std::to_string(blob->bytes.size());
  return "NULL";
}

// Every row of every table but meta and the days' random focus revisions,
// in a stable order.
std::string derivedAndRecordedRows(OrluneDatabase& db) {
  return db.writer().read([](Connection& c) {
    std::vector<std::string> tables;
    c.forEach(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name != 'meta' "
        "AND name != 'block_focus_revisions' ORDER BY name",
        {}, [&](const Row& row) { tables.push_back(row.text("name")); });
    std::string out;
    for (const auto& table : tables) {
      out += "== " + table + "\n";
      std::vector<std::string> rows;
      c.forEach("SELECT * FROM \"" + table + "\"", {}, [&](const Row& row) {
        std::string line;
        for (int i = 0; i < row.columnCount(); ++i) line += cellText(row.value(i)) + "|";
        rows.push_back(std::move(line));
      });
      std::sort(rows.begin(), rows.end());
      for (const auto& line : rows) out += line + "\n";
    }
    return out;
  });
}

std::int64_t unclassifiedBlocks(OrluneDatabase& db) {
  return db.writer().read([](Connection& c) {
    return *c.queryInt64("SELECT COUNT(*) FROM blocks WHERE work_type = 'Unclassified'");
  });
}

// A rules change: the open leaves the whole history to the launch, which
// shows that it is catching up; a quit after the first batches leaves a file
// the next launch finishes, with the rows the open used to leave when it
// re-filed everything itself.
TEST(DatabaseOpeningTest, ARulesChangeIsReFiledAfterTheOpenAndResumesAfterAStopWithTheSameRows) {
  TempDir before;
  const auto original = historyWaitingForNewRules(before);

  // The rows as the open left them when it re-filed the whole history in
  // its own write and the launch then rewrote the queued days.
  TempDir expectedDir;
  std::filesystem::create_directories(expectedDir / "share" / "Orlune");
  std::string expected;
  {
    auto opening = openingIn(expectedDir);
    const auto file = expectedDir / "share" / "Orlune" / "journal.db";
    std::filesystem::copy_file(original, file);
    DatabaseOpenContext plain = opening->context();
    plain.startupRepairs = nullptr;
    auto db = OrluneDatabase::open(file, plain);
    opening->shareStreamOwnership(*db);
    DeferredDayRefresh queue(opening->derivedDayRefresh());
    db->writer().write([&](Connection& c) {
      reclassifyBlockWorkTypes(c, ReclassificationScope::all(), kNow, *Calendar::inZone("Europe/Berlin"),
                               queue);
    });
    opening->refreshQueuedDays(*db, {});
    expected = derivedAndRecordedRows(*db);
  }
  ASSERT_NE(expected.find("Designing"), std::string::npos);
  ASSERT_EQ(expected.find("== day_rollups\n== "), std::string::npos);  // the days have rollups

  TempDir home;
  std::filesystem::create_directories(home / "share" / "Orlune");
  std::filesystem::copy_file(original, home / "share" / "Orlune" / "journal.db");
  {
    auto opening = openingIn(home);
    auto db = opening->openDefault();
    opening->shareStreamOwnership(*db);
    EXPECT_EQ(unclassifiedBlocks(*db), 1500);
    const auto markers = readLaunchMarkers(*db, home / "no-legacy.db");
    EXPECT_TRUE(markers.reclassificationPending);
    EXPECT_TRUE(needsCatchUp(markers));
    int writes = 0;
    EXPECT_FALSE(opening->finishDeferredRepairs(*db, [&] { return ++writes <= 2; }));
    EXPECT_LT(unclassifiedBlocks(*db), 1500);
    EXPECT_GT(unclassifiedBlocks(*db), 500);
  }
  {
    // The next launch: still catching up, from where the last one stopped.
    auto opening = openingIn(home);
    auto db = opening->openDefault();
    opening->shareStreamOwnership(*db);
    EXPECT_TRUE(readLaunchMarkers(*db, home / "no-legacy.db").reclassificationPending);
    EXPECT_LT(unclassifiedBlocks(*db), 1500);
    EXPECT_TRUE(opening->finishDeferredRepairs(*db, {}));
    opening->refreshQueuedDays(*db, {});
    EXPECT_FALSE(readLaunchMarkers(*db, home / "no-legacy.db").reclassificationPending);
    EXPECT_EQ(derivedAndRecordedRows(*db), expected);
  }
  // Caught up: the launch after that opens without writing, with nothing of
  // the rules change left to catch up on.
  auto db = openingIn(home)->openDefault();
  EXPECT_EQ(changesSinceOpen(*db), 0);
  const auto markers = readLaunchMarkers(*db, home / "no-legacy.db");
  EXPECT_FALSE(markers.reclassificationPending);
  EXPECT_FALSE(markers.daysAwaitingRefresh);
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
