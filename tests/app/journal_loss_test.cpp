// The built app's journal removed or replaced while it records: it notices
// within a heartbeat, stops writing into the lost file, says so in a window
// and a notification, and acts only on the user's choice.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/orlune_database.h"
#include "running_app.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::int64_t journalTestNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string journalTestBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class JournalLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    ASSERT_TRUE(notifications.ready());
    session.prepareDatabase();
    ASSERT_TRUE(windows.ok());
    for (const char* title : {"Quarterly plan.txt", "Build log.txt", "Release notes.txt"})
      shown.push_back(windows.create(title, "orlune-editor", "OrluneEditor"));
    ASSERT_TRUE(session.activate(shown[0]));
  }

  // Switches between the documents for about six seconds.
  void stretch() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(session.activate(shown[++next % shown.size()]));
      std::this_thread::sleep_for(2s);
    }
  }
  // Switches until the journal holds committed blocks (a stretch or more
  // on a busy machine), and returns them.
  std::vector<std::vector<std::string>> recordSomeBlocks() {
    std::vector<std::vector<std::string>> blocks;
    for (int round = 0; round < 5 && blocks.empty(); ++round) {
      stretch();
      blocks = runningAppBlocks(session.database());
    }
    return blocks;
  }
  fs::path folder() const { return session.database().parent_path(); }
  bool questionShown(const std::string& words) {
    return session.desktop.run({"xdotool", "search", "--name", words});
  }
  // The question's default button.
  bool answer(const std::string& words) {
    const std::string script =
        "w=$(xdotool search --onlyvisible --name '" + words +
        "' | head -n 1); [ -n \"$w\" ] || exit 1; xdotool windowactivate \"$w\"; sleep 0.5; "
        "[ \"$(xdotool getactivewindow)\" = \"$w\" ] || exit 1; xdotool key Return";
    return runningAppEventually([&] { return session.desktop.run({"/bin/sh", "-c", script}); }, 30s);
  }
  // Each block's span, application and title: what the open's repairs of a
  // journal never change.
  std::set<std::vector<std::string>> blockSpans(const fs::path& file) {
    const auto rows = runningAppRows(file, "SELECT start_ts, end_ts, bundle_id, window_title FROM blocks");
    return {rows.begin(), rows.end()};
  }
  std::set<std::vector<std::string>> storedBlocks(const fs::path& file) {
    const auto rows = runningAppBlocks(file);
    return {rows.begin(), rows.end()};
  }
  std::string integrity(const fs::path& file) {
    const auto rows = runningAppRows(file, "PRAGMA integrity_check");
    return rows.empty() ? std::string() : rows.front().front();
  }

  RunningAppSession session;
  RunningAppNotifications notifications{session.sessionBus.address()};
  RunningAppWindows windows{session.desktop.display()};
  std::vector<std::string> shown;
  int next = 0;
};

// rm journal.db journal.db-wal journal.db-shm while recording: nothing is
// recreated until the user chooses; "Put It Back" restores every committed
// block and what was recorded meanwhile, and recording goes on in it.
TEST_F(JournalLossTest, ARemovedJournalIsPutBackFromWhatTheAppHolds) {
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  const auto committed = recordSomeBlocks();
  ASSERT_FALSE(committed.empty());

  const std::int64_t removedAt = journalTestNowMs();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(session.database().string() + suffix);
  const std::string title = "Orlune\xE2\x80\x99s journal was removed";
  EXPECT_TRUE(runningAppEventually([&] { return notifications.count(title) == 1; }, 30s))
      << session.appOutput();
  ASSERT_TRUE(runningAppEventually([&] { return questionShown("journal was removed"); }, 30s))
      << session.appOutput();
  stretch();  // recorded while the journal is away: held in memory
  EXPECT_FALSE(fs::exists(session.database())) << "recreated without the user's choice";
  EXPECT_EQ(notifications.count(title), 1);

  const std::int64_t chosenAt = journalTestNowMs();
  ASSERT_TRUE(answer("journal was removed"));
  // The app ends and starts again in the same process, on the journal put back.
  ASSERT_TRUE(runningAppEventually(
      [&] { return fs::exists(session.database()) && session.stopCause() == "running"; }, 60s))
      << session.appOutput();
  EXPECT_TRUE(app.running());
  stretch();
  ::kill(app.pid(), SIGTERM);
  ASSERT_EQ(app.wait(30s), 0) << session.appOutput();

  const auto stored = storedBlocks(session.database());
  for (const auto& row : committed)
    EXPECT_TRUE(stored.contains(row)) << "block " << row.front() << " changed";
  const auto held = runningAppRows(
      session.database(), "SELECT COUNT(*) FROM blocks WHERE start_ts >= " + std::to_string(removedAt) +
                              " AND start_ts < " + std::to_string(chosenAt));
  EXPECT_GE(std::stoi(held.at(0).at(0)), 2) << "what was recorded while the journal was away";
  EXPECT_EQ(integrity(session.database()), "ok");
  EXPECT_EQ(runningAppOverlappingBlocks(session.database()), std::vector<std::string>{});
}

// rm of the journal, then "Start a New Journal": nothing is made before the
// choice; after it the app goes on in the same process on an empty journal
// at the path, which holds nothing of the lost one.
TEST_F(JournalLossTest, ARemovedJournalIsStartedAnewOnlyWhenTheUserChooses) {
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_FALSE(recordSomeBlocks().empty());

  const std::int64_t removedAt = journalTestNowMs();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(session.database().string() + suffix);
  ASSERT_TRUE(runningAppEventually([&] { return questionShown("journal was removed"); }, 30s))
      << session.appOutput();
  stretch();
  EXPECT_FALSE(fs::exists(session.database())) << "recreated without the user's choice";

  // A button the keyboard's default does not reach.
  ASSERT_TRUE(session.press(app.pid(), "Start a New Journal")) << session.appOutput();
  // The new journal's tables are made by the app's start after the restart.
  ASSERT_TRUE(runningAppEventually(
      [&] {
        const auto made =
            runningAppRows(session.database(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'blocks'");
        return !made.empty() && made.front().front() == "1";
      },
      60s))
      << session.appOutput();
  EXPECT_NE(session.appOutput().find("quitting: a restart the user chose for the journal"), std::string::npos)
      << session.appOutput();
  EXPECT_TRUE(app.running());
  const auto before = runningAppRows(
      session.database(), "SELECT COUNT(*) FROM blocks WHERE start_ts < " + std::to_string(removedAt));
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before.front().front(), "0") << "the new journal holds blocks of the lost one";
  ::kill(app.pid(), SIGTERM);
  ASSERT_EQ(app.wait(30s), 0) << session.appOutput();
  EXPECT_EQ(integrity(session.database()), "ok");
}

// mv backup.db journal.db while recording: the file put in place is left
// byte for byte as it is while the app runs; the session's data goes to
// "journal-replaced-<stamp>.db" beside it; "Restart Orlune" starts again on
// the file put in place, every one of its blocks intact.
TEST_F(JournalLossTest, AReplacedJournalIsKeptAndTheSessionGoesToACopy) {
  const fs::path backup = session.dir.path() / "backup.db";
  {
    auto other = OrluneDatabase::open(backup);
    other->writer().write([](Connection& c) {
      c.execute("INSERT INTO meta (key, value) VALUES ('recordingConsented', '1'), ('mergeSeconds', '5')");
      for (int i = 0; i < 58; ++i) {
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, "
            "activity_type, "
            "day) VALUES (?, ?, 'Editor', 'org.example.editor', 'Restored notes', 'Development', 'app', "
            "'2024-03-05')",
            1'709'629'200'000 + i * 60'000, 1'709'629'200'000 + i * 60'000 + 50'000);
      }
    });
  }
  const auto backupBlocks = blockSpans(backup);
  ASSERT_EQ(backupBlocks.size(), 58u);
  const std::string putInPlace = journalTestBytes(backup);

  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  const auto committed = recordSomeBlocks();
  ASSERT_FALSE(committed.empty());

  fs::rename(backup, session.database());
  const std::string title = "Orlune\xE2\x80\x99s journal was replaced";
  ASSERT_TRUE(runningAppEventually([&] { return notifications.count(title) == 1; }, 30s))
      << session.appOutput();
  fs::path copy;
  for (const auto& entry : fs::directory_iterator(folder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("journal-replaced-", 0) == 0 && entry.path().extension() == ".db") copy = entry.path();
  }
  ASSERT_FALSE(copy.empty()) << "no copy of the session beside the journal";
  EXPECT_NE(notifications.posted().back().body.find(copy.string()), std::string::npos) << "says where";
  const auto kept = storedBlocks(copy);
  for (const auto& row : committed)
    EXPECT_TRUE(kept.contains(row)) << "block " << row.front() << " not in the copy";
  ASSERT_TRUE(runningAppEventually([&] { return questionShown("journal was replaced"); }, 30s));
  stretch();
  EXPECT_EQ(journalTestBytes(session.database()), putInPlace) << "the file put in place was changed";

  ASSERT_TRUE(answer("journal was replaced"));
  ASSERT_TRUE(runningAppEventually([&] { return session.stopCause() == "running"; }, 60s))
      << session.appOutput();
  EXPECT_TRUE(app.running());
  stretch();
  ::kill(app.pid(), SIGTERM);
  ASSERT_EQ(app.wait(30s), 0) << session.appOutput();

  const auto stored = blockSpans(session.database());
  for (const auto& row : backupBlocks)
    EXPECT_TRUE(stored.contains(row)) << "restored block at " << row.front() << " lost";
  EXPECT_EQ(integrity(session.database()), "ok");
  EXPECT_EQ(integrity(copy), "ok");
  // The copy was brought up to date before the restart.
  EXPECT_GT(storedBlocks(copy).size(), kept.size());
}

}  // namespace
}  // namespace orlune::testing
