#include "capture/recording/permission_monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "capture/recording/recording_harness.h"

namespace orlune {
namespace {

using testing::ManualBackground;

struct MonitorFixture {
  ManualMainExecutor main;
  ManualBackground background;
  std::optional<bool> blocked;
  std::atomic<bool> focus{false};
  std::atomic<int> focusReads{0};
  std::atomic<FrontWindowCoverage> coverage{FrontWindowCoverage::complete};
  NotificationPermissionState notifications = NotificationPermissionState::notDetermined;
  CalendarPermissionState calendars = CalendarPermissionState::granted;
  std::vector<std::string> opened;
  std::unique_ptr<PermissionMonitor> monitor;

  void build(std::chrono::milliseconds interval = std::chrono::milliseconds(1000)) {
    PermissionMonitor::Dependencies deps;
    deps.main = &main;
    deps.runInBackground = background.runner();
    deps.readAccessibilityBlocked = [this] { return blocked; };
    deps.readFocusActive = [this] {
      ++focusReads;
      return focus.load();
    };
    deps.readFrontWindowCoverage = [this] { return coverage.load(); };
    deps.readNotificationPermission = [this] { return notifications; };
    deps.readCalendarPermission = [this] { return calendars; };
    deps.openSettingsPane = [this](std::string_view url) { opened.emplace_back(url); };
    deps.pollInterval = interval;
    monitor = std::make_unique<PermissionMonitor>(std::move(deps));
  }
};

TEST(PermissionMonitor, AccessibilityStaysBlockedWhileTheReaderCannotTell) {
  MonitorFixture f;
  f.build();
  EXPECT_TRUE(f.monitor->accessibilityBlocked());
  f.monitor->pollOnce();
  f.main.runPending();
  EXPECT_TRUE(f.monitor->accessibilityBlocked());
  f.blocked = false;
  f.focus = true;
  f.monitor->pollOnce();
  f.main.runPending();
  EXPECT_FALSE(f.monitor->accessibilityBlocked());
  EXPECT_TRUE(f.monitor->notificationsSuppressedByFocus());
  f.blocked.reset();
  f.monitor->pollOnce();
  f.main.runPending();
  EXPECT_FALSE(f.monitor->accessibilityBlocked());
}

TEST(PermissionMonitor, APollTellsTheMainThreadOnlyWhenAnAnswerChanged) {
  MonitorFixture f;
  f.build();
  int changes = 0;
  f.monitor->setOnChange([&] { ++changes; });
  // The answers the monitor starts from: nothing to post.
  f.monitor->pollOnce();
  EXPECT_EQ(f.main.pendingCount(), 0u);

  f.blocked = false;
  f.monitor->pollOnce();
  EXPECT_EQ(f.main.pendingCount(), 1u);
  f.main.runPending();
  EXPECT_FALSE(f.monitor->accessibilityBlocked());
  EXPECT_EQ(changes, 1);

  // The same answers again, and a reader that cannot tell: still nothing.
  f.monitor->pollOnce();
  f.blocked.reset();
  f.monitor->pollOnce();
  EXPECT_EQ(f.main.pendingCount(), 0u);

  f.coverage = FrontWindowCoverage::compositorSilent;
  f.monitor->pollOnce();
  f.main.runPending();
  EXPECT_EQ(f.monitor->frontWindowCoverage(), FrontWindowCoverage::compositorSilent);
  EXPECT_FALSE(f.monitor->accessibilityBlocked());
  EXPECT_EQ(changes, 2);

  // A change and its undo before the main thread runs: both told, the last one stands.
  f.focus = true;
  f.monitor->pollOnce();
  f.focus = false;
  f.monitor->pollOnce();
  EXPECT_EQ(f.main.pendingCount(), 2u);
  f.main.runPending();
  EXPECT_FALSE(f.monitor->notificationsSuppressedByFocus());
  f.monitor->pollOnce();
  EXPECT_EQ(f.main.pendingCount(), 0u);
}

TEST(PermissionMonitor, TheRunningPollPostsNothingWhileNothingChanges) {
  MonitorFixture f;
  f.build(std::chrono::milliseconds(5));
  f.monitor->start();
  while (f.background.runOne()) {
  }
  f.main.runPending();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (f.focusReads < 10 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(f.focusReads, 10);
  EXPECT_EQ(f.main.pendingCount(), 0u);
  f.focus = true;
  while (f.main.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  f.main.runPending();
  EXPECT_TRUE(f.monitor->notificationsSuppressedByFocus());
  f.monitor.reset();
  f.main.runPending();
}

TEST(PermissionMonitor, TheDesktopsSwitchTellsOnlyWhileTheReaderCannot) {
  const struct {
    std::optional<bool> readerBlocked;
    bool switchedOn;
    bool blocked;
  } cases[] = {
      // Only the app's own window was in front since accessibility came on.
      {std::nullopt, true, false},
      {std::nullopt, false, true},
      // A read tells, whatever the switch says.
      {true, true, true},
      {false, false, false},
  };
  for (const auto& c : cases) {
    MonitorFixture f;
    PermissionMonitor::Dependencies deps;
    deps.main = &f.main;
    deps.runInBackground = f.background.runner();
    deps.readAccessibilityBlocked = [&] { return c.readerBlocked; };
    deps.readAccessibilitySwitchedOn = [&] { return c.switchedOn; };
    PermissionMonitor monitor(std::move(deps));
    monitor.pollOnce();
    f.main.runPending();
    EXPECT_EQ(monitor.accessibilityBlocked(), c.blocked)
        << c.readerBlocked.value_or(-1) << " " << c.switchedOn;
  }
}

TEST(PermissionMonitor, OverlappingRefreshesPublishOnlyTheLaterCallsAnswer) {
  for (bool laterFinishesFirst : {false, true}) {
    MonitorFixture f;
    f.build();
    f.monitor->refreshCalendarPermission();
    f.monitor->refreshCalendarPermission();
    ASSERT_EQ(f.background.pending(), 2u);
    // Each job reads the answer when it runs: the later call reads granted.
    if (laterFinishesFirst) {
      f.calendars = CalendarPermissionState::granted;
      f.background.runNewest();
      f.main.runPending();
      f.calendars = CalendarPermissionState::denied;
      f.background.runOne();
    } else {
      f.calendars = CalendarPermissionState::denied;
      f.background.runOne();
      f.main.runPending();
      f.calendars = CalendarPermissionState::granted;
      f.background.runOne();
    }
    f.main.runPending();
    EXPECT_EQ(f.monitor->calendarPermission(), CalendarPermissionState::granted) << laterFinishesFirst;
  }
}

TEST(PermissionMonitor, StartReadsBothAuthorisationsOnceAndPollsEverySecond) {
  MonitorFixture f;
  f.build(std::chrono::milliseconds(20));
  f.blocked = false;
  f.monitor->start();
  f.monitor->start();  // one poll loop only
  EXPECT_EQ(f.background.pending(), 2u);
  while (f.background.runOne()) {
  }
  f.focus = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!f.monitor->notificationsSuppressedByFocus() && std::chrono::steady_clock::now() < deadline) {
    f.main.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(f.monitor->notificationsSuppressedByFocus());
  EXPECT_FALSE(f.monitor->accessibilityBlocked());
  EXPECT_EQ(f.monitor->notificationPermission(), NotificationPermissionState::notDetermined);
  EXPECT_EQ(f.monitor->calendarPermission(), CalendarPermissionState::granted);
  f.monitor->openSettingsPane(PermissionMonitor::kCalendarSettingsURL);
  EXPECT_EQ(f.opened, std::vector<std::string>{std::string(PermissionMonitor::kCalendarSettingsURL)});
  f.monitor.reset();
  f.main.runPending();
}

TEST(PermissionMonitor, AStopAskedDuringAPollSkipsItsLaterReadsAndPostsNothing) {
  MonitorFixture f;
  std::mutex mutex;
  std::condition_variable changed;
  bool reading = false;
  bool released = false;
  int blockedReads = 0;
  PermissionMonitor::Dependencies deps;
  deps.main = &f.main;
  deps.runInBackground = f.background.runner();
  // The first read of the poll is held until the stop has been asked.
  deps.readAccessibilityBlocked = [&]() -> std::optional<bool> {
    std::unique_lock lock(mutex);
    ++blockedReads;
    reading = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    return false;
  };
  deps.readFocusActive = [&f] {
    ++f.focusReads;
    return true;
  };
  deps.pollInterval = std::chrono::milliseconds(5);
  f.monitor = std::make_unique<PermissionMonitor>(std::move(deps));
  f.monitor->start();
  while (f.background.runOne()) {
  }
  f.main.runPending();
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return reading; });
  }
  f.monitor->stopPolling();
  {
    const std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  f.monitor.reset();  // joins the poll
  EXPECT_EQ(blockedReads, 1);
  EXPECT_EQ(f.focusReads, 0);
  EXPECT_EQ(f.main.pendingCount(), 0u);
}

}  // namespace
}  // namespace orlune
