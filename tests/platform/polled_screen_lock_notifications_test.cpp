#include "platform/polled_screen_lock_notifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/main_executor.h"

namespace orlune {
namespace {

bool lockNoticeEventually(ManualMainExecutor& main, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    main.runPending();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

TEST(PolledScreenLockNotifications, ChangesReachTheHandlersAndTheStartingStateDoesNot) {
  std::atomic<bool> locked{true};  // already locked at launch: no notice
  ManualMainExecutor main;
  PolledScreenLockNotifications notifications([&] { return locked.load(); }, main,
                                              std::chrono::milliseconds(2));
  std::vector<std::string> notices;
  auto registration =
      notifications.observe([&] { notices.emplace_back("lock"); }, [&] { notices.emplace_back("unlock"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  main.runPending();
  EXPECT_TRUE(notices.empty());
  locked = false;
  ASSERT_TRUE(lockNoticeEventually(main, [&] { return notices.size() == 1; }));
  locked = true;
  ASSERT_TRUE(lockNoticeEventually(main, [&] { return notices.size() == 2; }));
  EXPECT_EQ(notices, (std::vector<std::string>{"unlock", "lock"}));
  // A registration that is gone hears nothing more.
  registration.reset();
  locked = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  main.runPending();
  EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
}  // namespace orlune
