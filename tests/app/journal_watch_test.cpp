#include "app/journal_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/main_executor.h"
#include "database/orlune_database.h"
#include "database/sql/sql_error.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

constexpr std::int64_t kWatchNow = 1'718'033'412'000;  // 2024-06-10 15:30:12 UTC

struct WatchRig {
  TempDir dir;
  fs::path journal = dir.path() / "journal.db";
  std::unique_ptr<OrluneDatabase> db = OrluneDatabase::open(journal);
  ManualMainExecutor main;
  std::vector<JournalWatch::Lost> told;
  JournalWatch watch{*db, main, nullptr, [] { return kWatchNow; },
                     [this](const JournalWatch::Lost& lost) { told.push_back(lost); }};

  void write(const std::string& key) {
    db->writer().write(
        [&](Connection& c) { c.runWith("INSERT INTO meta (key, value) VALUES (?, 'x')", key); });
  }
  std::int64_t count(OrluneDatabase& in, const std::string& key) {
    return in.writer().read([&](Connection& c) {
      return c.queryInt64("SELECT COUNT(*) FROM meta WHERE key = ?", sqlArguments(key)).value_or(-1);
    });
  }
};

TEST(JournalWatchTest, ARemovedJournalIsToldOnceAndPutBackOnlyWhenAsked) {
  WatchRig r;
  r.write("before");
  r.watch.checkOnce();
  r.main.runPending();
  EXPECT_TRUE(r.told.empty()) << "nothing to tell while the journal is in place";

  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(r.journal.string() + suffix);
  r.watch.checkOnce();
  r.watch.checkOnce();
  r.main.runPending();
  ASSERT_EQ(r.told.size(), 1u);
  EXPECT_EQ(r.told[0].place, JournalPlace::removed);
  EXPECT_EQ(r.db->writer().writesPausedFor(), WritesStopReason::journalRemoved);
  EXPECT_THROW(r.write("while away"), WritesStoppedError);
  EXPECT_FALSE(fs::exists(r.journal));

  // Put back: what capture holds is written into the held file first.
  r.watch.putBack([&] { r.write("held"); });
  ASSERT_TRUE(fs::exists(r.journal));
  r.db.reset();
  auto back = OrluneDatabase::open(r.journal);
  EXPECT_EQ(r.count(*back, "before"), 1);
  EXPECT_EQ(r.count(*back, "held"), 1);
}

TEST(JournalWatchTest, AReplacedJournalIsLeftAsItIsAndTheSessionIsCopiedBesideIt) {
  WatchRig r;
  r.write("session");
  const fs::path other = r.dir.path() / "other.db";
  OrluneDatabase::open(other).reset();
  std::ifstream in(other, std::ios::binary);
  const std::string putInPlace(std::istreambuf_iterator<char>(in), {});
  fs::rename(other, r.journal);

  r.watch.checkOnce();
  r.main.runPending();
  ASSERT_EQ(r.told.size(), 1u);
  const auto& lost = r.told[0];
  EXPECT_EQ(lost.place, JournalPlace::replaced);
  EXPECT_EQ(lost.sessionCopy, r.dir.path() / "journal-replaced-20240610-153012.db");
  EXPECT_EQ(lost.copyError, "");
  EXPECT_THROW(r.write("after"), WritesStoppedError);

  // Bringing the copy up to date keeps it the one copy, with what came since.
  r.watch.refreshSessionCopy([&] { r.write("held"); });
  r.db.reset();
  std::ifstream now(r.journal, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), putInPlace);
  auto copy = OrluneDatabase::open(lost.sessionCopy);
  EXPECT_EQ(r.count(*copy, "session"), 1);
  EXPECT_EQ(r.count(*copy, "held"), 1);
}

}  // namespace
}  // namespace orlune
