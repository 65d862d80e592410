// The built app killed (SIGKILL) again and again while it records with its
// main window open: after every kill the journal is whole and holds every
// block committed before it, unchanged. ORLUNE_APP_KILLS sets how many kills
// (10 by default; tools/app_kill_harness.sh runs 100).

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "running_app.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

int killCount() {
  const char* asked = std::getenv("ORLUNE_APP_KILLS");
  const int count = asked ? std::atoi(asked) : 0;
  return count > 0 ? count : 10;
}

// PRAGMA integrity_check on a connection that may write (a killed run
// leaves a log for the next connection to recover).
std::string killedIntegrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(AppKillHarnessTest, EveryCommittedBlockOutlivesEveryKill) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  session.prepareDatabase([](const std::filesystem::path& file) {
    EXPECT_EQ(
        runningAppSql(file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
        "");
  });
  RunningAppWindows windows(session.desktop.display());
  ASSERT_TRUE(windows.ok());
  std::vector<std::string> shown;
  for (const char* title : {"Quarterly plan.txt", "Build log.txt", "Release notes.txt"})
    shown.push_back(windows.create(title, "orlune-editor", "OrluneEditor"));

  std::mt19937 random(20240610);
  std::set<std::vector<std::string>> committed;
  std::size_t next = 0;
  const int kills = killCount();
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    const auto heartbeat = [&] {
      const auto rows =
          runningAppRows(session.database(), "SELECT value FROM meta WHERE key = 'captureHeartbeat'");
      return rows.empty() ? std::string() : rows.front().front();
    };
    const std::string before = heartbeat();
    auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_GT(app.pid(), 0);
    // Recording by this run: it wrote its own heartbeat.
    ASSERT_TRUE(
        runningAppEventually([&] { return session.stopCause() == "running" && heartbeat() != before; }, 60s))
        << session.appOutput();
    // A second launch opens the main window of the running one.
    auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
    second.wait(20s);
    ASSERT_TRUE(runningAppEventually(
        [&] {
          return session.desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^Orlune$"});
        },
        20s))
        << session.appOutput();
    // Windows take turns in front, for a random while.
    const int switches = 2 + static_cast<int>(random() % 3);
    for (int i = 0; i < switches; ++i) {
      ASSERT_TRUE(session.activate(shown[++next % shown.size()]));
      std::this_thread::sleep_for(std::chrono::milliseconds(1'200 + random() % 1'300));
    }
    for (auto& row : runningAppBlocks(session.database())) committed.insert(std::move(row));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 700));
    ::kill(app.pid(), SIGKILL);
    app.wait(10s);

    ASSERT_EQ(killedIntegrity(session.database()), "ok");
    const auto rows = runningAppBlocks(session.database());
    const std::set<std::vector<std::string>> stored(rows.begin(), rows.end());
    for (const auto& row : committed) {
      ASSERT_TRUE(stored.contains(row)) << "block " << row.front() << " changed or lost";
    }
    ASSERT_EQ(runningAppOverlappingBlocks(session.database()), std::vector<std::string>{});
    ASSERT_EQ(
        runningAppRows(session.database(), "SELECT COUNT(*) FROM blocks WHERE end_ts - start_ts < 1000"),
        (std::vector<std::vector<std::string>>{{"0"}}));
  }
  // The rounds recorded something to lose (not every round commits a block
  // before its kill).
  EXPECT_GE(committed.size(), static_cast<std::size_t>(kills / 2));
}

}  // namespace
}  // namespace orlune::testing
