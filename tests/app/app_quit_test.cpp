// Every way the desktop ends the running app makes the one quit request,
// which stores "quit" as the capture's stop cause before the process ends:
// SIGTERM, the session manager's end of session (XSMP) and the login
// manager's shutdown announcement (from its owner only). A stop that hangs
// is cut at the time limit.

#include <gtest/gtest.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "running_app.h"
#include "test_session_manager.h"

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

}  // namespace
}  // namespace orlune
