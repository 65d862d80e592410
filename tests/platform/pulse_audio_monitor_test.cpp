#include "platform/pulse_audio_monitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "capture/media_activity.h"
#include "platform/linux_media_system.h"
#include "testing/desktop_services.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

bool soon(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

bool contains(const std::vector<std::int32_t>& pids, std::int32_t pid) {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

class PulseAudioMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<testing::TestAudioServer>();
    if (!server->available()) GTEST_SKIP() << "no audio server for this test: " << server->unavailable();
    if (!testing::findProgram("pacat")) GTEST_SKIP() << "pacat is not installed";
  }
  testing::ChildProcess play() {
    return testing::ChildProcess::start(
        {"pacat", "--playback", "--raw", "--rate=8000", "--channels=1", "/dev/zero"},
        server->clientEnvironment());
  }
  std::unique_ptr<testing::TestAudioServer> server;
};

TEST_F(PulseAudioMonitorTest, FollowsPlayersOnOneConnection) {
  PulseAudioMonitor monitor(server->address());
  ASSERT_TRUE(soon([&] { return monitor.state().connected; }));
  EXPECT_FALSE(monitor.state().defaultOutputRunning);
  EXPECT_TRUE(monitor.state().playingProcessIDs.empty());

  auto player = play();
  ASSERT_GT(player.pid(), 0);
  EXPECT_TRUE(soon([&] {
    const auto state = monitor.state();
    return state.defaultOutputRunning && contains(state.playingProcessIDs, player.pid());
  }));

  // Media detection on top of the cache: the player itself, and this test
  // process as the player's parent, play audio; with the display asleep
  // nothing counts; a process that keeps the display awake plays video.
  bool asleep = false;
  LinuxMediaSystem system({.audio = &monitor,
                           .displayAsleep = [&] { return asleep; },
                           .idleInhibitorProcessIDs = [] { return std::vector<std::int32_t>{::getpid()}; }});
  EXPECT_EQ(detectMediaActivity(system, player.pid()), MediaActivity::audio);
  EXPECT_EQ(detectMediaActivity(system, ::getpid()), MediaActivity::video);
  asleep = true;
  EXPECT_EQ(detectMediaActivity(system, player.pid()), MediaActivity::none);

  player.stop();
  EXPECT_TRUE(soon([&] { return monitor.state().playingProcessIDs.empty(); }));
}

TEST_F(PulseAudioMonitorTest, AServerThatGoesAwayReadsAsSilence) {
  auto monitor = std::make_unique<PulseAudioMonitor>(server->address());
  ASSERT_TRUE(soon([&] { return monitor->state().connected; }));
  auto player = play();
  ASSERT_TRUE(soon([&] { return monitor->state().defaultOutputRunning; }));
  player.stop();

  server.reset();
  EXPECT_TRUE(soon([&] { return !monitor->state().connected; }));
  EXPECT_EQ(monitor->state(), PulseAudioMonitor::State{});
  monitor.reset();  // stops cleanly while the server is away
}

TEST(PulseAudioMonitorNoServerTest, NoServerIsSilence) {
  PulseAudioMonitor monitor("unix:/nonexistent/orlune-no-audio");
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(monitor.state(), PulseAudioMonitor::State{});
  LinuxMediaSystem system({.audio = &monitor});
  EXPECT_EQ(detectMediaActivity(system, ::getpid()), MediaActivity::none);
}

TEST(ProcessStatTest, ParentOfAStatLine) {
  EXPECT_EQ(parentProcessIDFromStat("1234 (bash) S 1000 1234 1234 0 -1"), 1000);
  EXPECT_EQ(parentProcessIDFromStat("99 (a b) c) (d) R 42 99"), 42);
  EXPECT_EQ(parentProcessIDFromStat("garbage"), std::nullopt);
  EXPECT_EQ(parentProcessIDFromStat("1 (x)"), std::nullopt);
  LinuxMediaSystem system({});
  EXPECT_EQ(system.parentProcessID(::getpid()), ::getppid());
  EXPECT_TRUE(system.executablePath(::getpid()));
  EXPECT_EQ(system.executablePath(-1), std::nullopt);
}

}  // namespace
}  // namespace orlune
