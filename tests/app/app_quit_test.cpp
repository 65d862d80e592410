// Every way the desktop ends the running app makes the one quit request,
// which stores "quit" as the capture's stop cause before the process ends:
// SIGTERM, the session manager's end of session (XSMP) and the login
// manager's shutdown announcement (from its owner only). A stop that hangs
// is cut at the time limit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/graphical_session.h"
#include "database/orlune_database.h"
#include "running_app.h"
#include "test_session_manager.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::RunningAppBusPeer;
using testing::RunningAppSession;

// A login manager of the test's own on the private system bus: it owns the
// name and answers (with errors) whatever the app asks it.
class QuitTestLoginManager {
 public:
  explicit QuitTestLoginManager(const std::string& address) : peer_(address) {
    owned_ = peer_.ok() && peer_.own("org.freedesktop.login1");
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(peer_.bus(), nullptr) > 0) {
        }
        sd_bus_wait(peer_.bus(), 20'000);
      }
    });
  }
  ~QuitTestLoginManager() {
    stop_ = true;
    thread_.join();
  }
  bool owned() const { return owned_; }
  void announceShutdown() { emitPrepareForShutdown(peer_.bus()); }
  static void emitPrepareForShutdown(sd_bus* bus) {
    sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForShutdown",
                       "b", 1);
    sd_bus_flush(bus);
  }

 private:
  RunningAppBusPeer peer_;
  bool owned_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class AppQuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    session.prepareDatabase();
  }
  RunningAppSession session;
};

TEST_F(AppQuitTest, SigtermAndTheLoginManagersShutdownStoreQuitAndAForgedOneDoesNothing) {
  QuitTestLoginManager manager(session.systemBus.address());
  ASSERT_TRUE(manager.owned());
  {
    auto app = session.startApp();
    ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
    ::kill(app.pid(), SIGTERM);
    ASSERT_EQ(app.wait(20s), 0) << session.appOutput();
    EXPECT_EQ(session.stopCause(), "quit");
    EXPECT_NE(session.appOutput().find("quitting: SIGTERM"), std::string::npos) << session.appOutput();
  }
  auto app = session.startApp();
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  // A connection that does not own the login manager's name changes nothing.
  RunningAppBusPeer forger(session.systemBus.address());
  ASSERT_TRUE(forger.ok());
  QuitTestLoginManager::emitPrepareForShutdown(forger.bus());
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(app.running());
  EXPECT_EQ(session.stopCause(), "running");
  manager.announceShutdown();
  ASSERT_EQ(app.wait(20s), 0) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "quit");
  EXPECT_NE(session.appOutput().find("quitting: the system is shutting down"), std::string::npos)
      << session.appOutput();
}

TEST_F(AppQuitTest, TheSessionManagersEndOfSessionStoresQuit) {
  testing::TestSessionManager manager;
  if (!manager.available()) GTEST_SKIP() << "no ICE listener for a session manager";
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}, {"SESSION_MANAGER", manager.address()}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(testing::runningAppEventually([&] { return manager.registeredClients() == 1; }, 20s))
      << session.appOutput();
  manager.endSession();
  ASSERT_EQ(app.wait(20s), 0) << session.appOutput();
  EXPECT_GE(manager.clientsTold(), 1);
  EXPECT_EQ(session.stopCause(), "quit");
  EXPECT_NE(session.appOutput().find("quitting: the session manager ended the session"), std::string::npos)
      << session.appOutput();
}

// The X server stops answering: the meeting detector's next look for a
// meeting window waits on it for ever, so its stop never returns. The quit
// request still ends the app at the time limit, "quit" stored first.
TEST_F(AppQuitTest, AStopThatHangsIsCutWithinTheTimeLimit) {
  auto app = session.startApp();
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_GT(session.desktop.serverPid(), 0);
  ::kill(session.desktop.serverPid(), SIGSTOP);
  std::this_thread::sleep_for(7s);  // a meeting scan has begun and waits
  const auto asked = std::chrono::steady_clock::now();
  ::kill(app.pid(), SIGTERM);
  const auto status = app.wait(15s);
  const auto took = std::chrono::steady_clock::now() - asked;
  ::kill(session.desktop.serverPid(), SIGCONT);
  ASSERT_TRUE(status.has_value()) << session.appOutput();
  EXPECT_EQ(*status, 0);
  EXPECT_LT(took, 4500ms);
  EXPECT_NE(session.appOutput().find("a stop did not end in time"), std::string::npos) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "quit");
}

std::string describedBlocks(const std::filesystem::path& database) {
  std::string described = "blocks:";
  for (const auto& row :
       testing::runningAppRows(database, "SELECT app_name, window_title, start_ts, end_ts FROM blocks"))
    described += " [" + row[0] + " | " + row[1] + " | " + row[2] + " | " + row[3] + "]";
  return described;
}

// The display going away ends the session as a quit does: Qt notices the
// broken connection and would end the process at once; the app stores
// "quit", closes the open block, says why in its output and exits 0, and
// no crash record is left for the next start to report.
TEST_F(AppQuitTest, KillingTheXServerEndsTheSessionInOrder) {
  auto front = testing::ChildProcess::start({"xmessage", "-geometry", "300x100+100+100", "in front"},
                                            {{"DISPLAY", session.desktop.display()}});
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(session.desktop.run({"xdotool", "search", "--sync", "--name", "^xmessage$", "windowactivate"}));
  // The block of the window in front is open, not yet written. Its first
  // reading can take several seconds on a loaded machine.
  std::this_thread::sleep_for(12s);
  const auto killedAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  ASSERT_GT(session.desktop.serverPid(), 0);
  ::kill(session.desktop.serverPid(), SIGKILL);
  const auto status = app.wait(20s);
  ASSERT_TRUE(status.has_value()) << session.appOutput();
  EXPECT_EQ(*status, 0) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "quit");
  EXPECT_NE(session.appOutput().find("quitting: the connection to the display broke"), std::string::npos)
      << session.appOutput();
  const auto ends = testing::runningAppRows(
      session.database(), "SELECT MAX(end_ts) FROM blocks WHERE lower(app_name) LIKE '%xmessage%'");
  ASSERT_FALSE(ends.empty());
  ASSERT_NE(ends.front().front(), "<null>") << "the open block was written\n"
                                            << session.appOutput() << describedBlocks(session.database());
  EXPECT_GE(std::stoll(ends.front().front()), killedAt - 3000);
  const auto folder = session.database().parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("crash-")) << "crash record left: " << name;
  }
  // Every folder the app made is its owner's alone.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(session.dir.path() / "data")) {
    if (!entry.is_directory()) continue;
    const auto mode = entry.status().permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << entry.path();
  }
}

// The display may go at any moment of the start, before recording runs and
// while the launch still wires its services, not only once the app is up:
// every time the app ends by itself, soon and with status 0, no record left
// open, no crash record, the journal sound. ORLUNE_DISPLAY_KILL_ROUNDS
// repeats the moments (once by default).
TEST(AppDisplayLossTest, KillingTheXServerDuringTheStartEndsTheAppCleanly) {
  const char* asked = std::getenv("ORLUNE_DISPLAY_KILL_ROUNDS");
  const int rounds = std::max(1, asked ? std::atoi(asked) : 1);
  for (int round = 0; round < rounds; ++round) {
    for (const int ms : {500, 1000, 1500, 2000, 2500, 3000, 3250, 3500, 4000, 5000, 6000}) {
      SCOPED_TRACE("the display killed " + std::to_string(ms) + " ms after the start, round " +
                   std::to_string(round + 1));
      RunningAppSession session;
      if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
      session.prepareDatabase([](const std::filesystem::path& file) {
        EXPECT_EQ(testing::runningAppSql(
                      file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
                  "");
      });
      // A window in front, whose reading goes on off the main thread.
      auto front = testing::ChildProcess::start({"xmessage", "-geometry", "300x100+100+100", "in front"},
                                                {{"DISPLAY", session.desktop.display()}});
      auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
      ASSERT_GT(app.pid(), 0);
      ASSERT_GT(session.desktop.serverPid(), 0);
      // The moment is what is tested: a sleep, not a wait for an event.
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      ::kill(session.desktop.serverPid(), SIGKILL);
      const auto status = app.wait(30s);
      if (!status) {
        const bool hung = app.running();
        ADD_FAILURE() << (hung ? "the app still runs 30 s after its display went"
                               : "the app ended by a signal")
                      << "\n"
                      << session.appOutput();
        app.stop();
        continue;
      }
      // On a loaded machine the display can be gone before the app first
      // reaches it: then it says so and ends with status 1, as it does when
      // started without one.
      const bool neverReachedTheDisplay =
          session.appOutput().find(orlune::kNoGraphicalSessionMessage) != std::string::npos;
      EXPECT_EQ(*status, neverReachedTheDisplay ? 1 : 0) << session.appOutput();
      EXPECT_NE(session.stopCause(), "running") << session.appOutput();
      EXPECT_EQ(testing::runningAppRows(session.database(), "PRAGMA integrity_check"),
                (std::vector<std::vector<std::string>>{{"ok"}}));
      for (const auto& entry : std::filesystem::directory_iterator(session.database().parent_path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("crash-"))
            << "crash record left: " << entry.path();
      }
    }
  }
}

// In a desktop session the app's output goes to a pipe the session reads
// (its log), and the reader goes with the session's display. The app still
// ends in order when it has something to say after that: a write to the
// pipe nobody reads any more fails, it does not end the process.
TEST(AppDisplayLossTest, KillingTheXServerWithTheReaderOfTheAppsOutputEndsTheAppInOrder) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  session.prepareDatabase();
  const auto pipe = session.dir.path() / "output";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto log = session.dir.path() / "app.log";
  auto reader = testing::ChildProcess::start({"/bin/sh", "-c", "exec cat <\"$0\" >>\"$1\"", pipe, log});
  auto app =
      testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1", ORLUNE_APP_BINARY, pipe},
                                   session.environment({{"QT_QPA_PLATFORM", "xcb"}}));
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  reader.stop();
  ::kill(session.desktop.serverPid(), SIGKILL);
  const auto status = app.wait(30s);
  ASSERT_TRUE(status.has_value()) << (app.running() ? "still running" : "ended by a signal") << "\n"
                                  << session.appOutput();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(session.stopCause(), "quit");
}

// A stop early in the first start ends the app while the new file is still
// being made and migrated: the process leaves that work at the teardown's
// time limit. The file stays sound, and the next start opens it and brings
// it up to date.
TEST(AppFirstStartStopTest, AStopWhileTheNewFileIsMadeLeavesOneTheNextStartOpens) {
  testing::TempDir reference;
  const auto referenceFile = reference.path() / "journal.db";
  { (void)OrluneDatabase::open(referenceFile); }
  const auto migrations = testing::runningAppRows(referenceFile, "SELECT COUNT(*) FROM orlune_migrations");
  ASSERT_EQ(migrations.size(), 1u);
  const auto shown = [](const std::string& output) {
    std::size_t count = 0;
    for (auto at = output.find("main window shows"); at != std::string::npos;
         at = output.find("main window shows", at + 1))
      ++count;
    return count;
  };
  for (const int ms : {800, 1200, 1600, 2000, 2500, 3000}) {
    SCOPED_TRACE("stopped " + std::to_string(ms) + " ms after the first start");
    RunningAppSession session;
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    {
      const auto started = std::chrono::steady_clock::now();
      auto app = session.startApp();
      ASSERT_GT(app.pid(), 0);
      // The file is made once the app listens for the stop.
      ASSERT_TRUE(
          testing::runningAppEventually([&] { return std::filesystem::exists(session.database()); }, 60s))
          << session.appOutput();
      // The moment is what is tested: a sleep, not a wait for an event.
      std::this_thread::sleep_until(started + std::chrono::milliseconds(ms));
      ::kill(app.pid(), SIGTERM);
      ASSERT_EQ(app.wait(20s), 0) << session.appOutput();
    }
    EXPECT_EQ(testing::runningAppRows(session.database(), "PRAGMA integrity_check"),
              (std::vector<std::vector<std::string>>{{"ok"}}));
    const std::size_t shownBefore = shown(session.appOutput());
    auto again = session.startApp();
    EXPECT_TRUE(testing::runningAppEventually([&] { return shown(session.appOutput()) > shownBefore; }, 60s))
        << session.appOutput();
    EXPECT_EQ(testing::runningAppRows(session.database(), "SELECT COUNT(*) FROM orlune_migrations"),
              migrations);
    ::kill(again.pid(), SIGTERM);
    EXPECT_EQ(again.wait(20s), 0) << session.appOutput();
    EXPECT_EQ(session.appOutput().find("could not open"), std::string::npos) << session.appOutput();
    EXPECT_EQ(testing::runningAppRows(session.database(), "PRAGMA integrity_check"),
              (std::vector<std::vector<std::string>>{{"ok"}}));
  }
}

}  // namespace
}  // namespace orlune
