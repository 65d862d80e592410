#include "app/database_damage_watch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

DatabaseOpenContext fixedContext() {
  DatabaseOpenContext context;
  context.nowMs = [] { return std::int64_t{1'700'000'000'000}; };
  context.currentCalendar = [] { return Calendar::utc(); };
  return context;
}

// As if the damage appeared after the open had checked the file.
DatabaseOpenContext openedBeforeTheDamage() {
  DatabaseOpenContext context = fixedContext();
  context.checkExistingFile = false;
  return context;
}

// Our database whose things index has a root page with an impossible cell
// count.
std::filesystem::path databaseWithDamagedIndex(const TempDir& dir) {
  const auto file = dir / "journal.db";
  std::int64_t rootPage = 0;
  std::int64_t pageSize = 0;
  {
    auto db = OrluneDatabase::open(file, fixedContext());
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 3000; ++i) {
        c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, 'x', 'doc')",
                  "doc:" + std::string(40, 'k') + std::to_string(i));
      }
    });
    db->writer().read([&](Connection& c) {
      rootPage = *c.queryInt64(
          "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'things' "
          "AND sql IS NULL");
      pageSize = *c.queryInt64("PRAGMA page_size");
    });
    db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp((rootPage - 1) * pageSize + 3);
  out.write("\x7f\xff", 2);
  return file;
}

struct Told {
  std::mutex mutex;
  std::vector<DatabaseDamageNotice> notices;
  void operator()(const DatabaseDamageNotice& notice) {
    std::lock_guard lock(mutex);
    notices.push_back(notice);
  }
};

TEST(DatabaseDamageWatchTest, ADamageMetWhileRunningStopsWritingAndTheUserIsToldOnce) {
  TempDir dir;
  const auto file = databaseWithDamagedIndex(dir);
  auto db = OrluneDatabase::open(file, openedBeforeTheDamage());
  auto backend = std::make_shared<MemoryLogBackend>();
  const Logger logger(backend);
  Told told;
  DatabaseDamageWatch watch(*db, logger, [&](const DatabaseDamageNotice& n) { told(n); });
  watch.start();
  EXPECT_ANY_THROW(db->writer().read([](Connection& c) {
    return c.queryInt64("SELECT id FROM things WHERE identity_key = ?", sqlArguments("x"));
  }));

  EXPECT_TRUE(db->writer().writesStoppedBecauseCorrupt());
  EXPECT_THROW(db->writer().write([](Connection& c) { c.execute("DELETE FROM blocks"); }),
               WritesStoppedError);
  // A second statement meeting the damage tells nobody twice.
  EXPECT_ANY_THROW(db->writer().read([](Connection& c) {
    return c.queryInt64("SELECT id FROM things WHERE identity_key = ?", sqlArguments("y"));
  }));
  ASSERT_EQ(told.notices.size(), 1u);
  EXPECT_EQ(told.notices[0], databaseDamageNotice(file));
  EXPECT_NE(told.notices[0].body.find(file.string()), std::string::npos);
  bool logged = false;
  for (const auto& record : backend->records()) logged |= record.level == LogLevel::Fault;
  EXPECT_TRUE(logged);
}

TEST(DatabaseDamageWatchTest, ASoundFileTellsNobody) {
  TempDir dir;
  auto db = OrluneDatabase::open(dir / "journal.db", fixedContext());
  auto backend = std::make_shared<MemoryLogBackend>();
  const Logger logger(backend);
  Told told;
  DatabaseDamageWatch watch(*db, logger, [&](const DatabaseDamageNotice& n) { told(n); });
  watch.start();
  db->writer().write(
      [](Connection& c) { c.runWith("INSERT INTO meta (key, value) VALUES (?, ?)", "k", "v"); });
  EXPECT_TRUE(told.notices.empty());
  EXPECT_FALSE(db->writer().writesStoppedBecauseCorrupt());
  EXPECT_TRUE(backend->records().empty());
}

}  // namespace
}  // namespace orlune
