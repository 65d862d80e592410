// The launch's open handed on from its own thread: to a taker that comes
// after the open ended, to one that waits for it, once only, and never
// left running behind the opener.

#include "app/launch_opener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/launch_opening.h"

namespace orlune {
namespace {

std::shared_ptr<LaunchOpening> openingTitled(const std::string& title) {
  auto opened = std::make_shared<LaunchOpening>();
  opened->failureTitle = title;
  return opened;
}

struct Taken {
  std::vector<std::string> titles;
  std::vector<std::thread::id> threads;
};

TEST(LaunchOpenerTest, HandsOnWhatTheOpenReadWhenTakenEarlyOrLate) {
  enum class Taker { afterTheOpenEnded, whileItRuns };
  for (const Taker taker : {Taker::afterTheOpenEnded, Taker::whileItRuns}) {
    SCOPED_TRACE(taker == Taker::afterTheOpenEnded ? "taken after the open ended" : "taken while it runs");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::thread::id> openThread;
    std::atomic<bool> ended = false;
    Taken taken;
    std::promise<void> received;
    {
      LaunchOpener opener([&] {
        openThread.set_value(std::this_thread::get_id());
        released.wait();
        ended = true;
        return openingTitled("opened");
      });
      const std::thread::id opening = openThread.get_future().get();
      auto take = [&] {
        opener.whenOpened([&](std::shared_ptr<LaunchOpening> opened) {
          taken.titles.push_back(opened ? opened->failureTitle : "nothing");
          taken.threads.push_back(std::this_thread::get_id());
          received.set_value();
        });
      };
      if (taker == Taker::afterTheOpenEnded) {
        release.set_value();
        while (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its hand-off stored
        take();
        // At once, on the taker's own thread.
        ASSERT_EQ(taken.titles, std::vector<std::string>{"opened"});
        EXPECT_EQ(taken.threads.front(), std::this_thread::get_id());
      } else {
        take();
        EXPECT_TRUE(taken.titles.empty()) << "nothing before the open ends";
        release.set_value();
        received.get_future().wait();
        ASSERT_EQ(taken.titles, std::vector<std::string>{"opened"});
        EXPECT_EQ(taken.threads.front(), opening) << "handed on by the opener's thread as it ends";
      }
      // A second taker gets nothing: the database has one owner.
      opener.whenOpened([&](std::shared_ptr<LaunchOpening>) { taken.titles.push_back("again"); });
    }
    EXPECT_EQ(taken.titles, std::vector<std::string>{"opened"});
  }
}

TEST(LaunchOpenerTest, GoesOnlyOnceTheOpenHasEnded) {
  std::atomic<bool> ended = false;
  {
    LaunchOpener opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ended = true;
      return openingTitled("opened");
    });
  }
  EXPECT_TRUE(ended) << "the opener waits for the open instead of leaving it behind";
}

}  // namespace
}  // namespace orlune
