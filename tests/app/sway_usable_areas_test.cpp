// The room sway's bars leave, read without waiting on sway: a read hands
// back the last answer at once while sway is still asked, one ask at a
// time, and an unanswered ask keeps the last answer.

#include "app/sway_usable_areas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orlune {
namespace {

using namespace std::chrono_literals;

// Sway as the test plays it: each ask waits until the test answers it.
struct SwayAreasTestSway {
  std::mutex mutex;
  std::condition_variable changed;
  int asked = 0;
  int answered = 0;
  std::vector<std::string> answers;

  std::string ask() {
    std::unique_lock lock(mutex);
    const int mine = asked++;
    changed.notify_all();
    changed.wait(lock, [&] { return static_cast<int>(answers.size()) > mine; });
    ++answered;
    changed.notify_all();
    return answers[static_cast<std::size_t>(mine)];
  }
  void answer(std::string text) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(text));
    changed.notify_all();
  }
  int asks() {
    std::lock_guard lock(mutex);
    return asked;
  }
  bool waitFor(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 30s, done);
  }
};

const char* const kSwayAreasTestBar =
    R"([{"visible": true, "rect": {"x": 0, "y": 30, "width": 1280, "height": 770}}])";
const char* const kSwayAreasTestNoBar =
    R"([{"visible": true, "rect": {"x": 0, "y": 0, "width": 1280, "height": 800}}])";

TEST(SwayUsableAreasTest, ReadsNeverWaitOnSwayAndAskItAgainOneAtATime) {
  SwayAreasTestSway sway;
  SwayUsableAreas usable([&] { return sway.ask(); });
  ASSERT_TRUE(sway.waitFor([&] { return sway.asked == 1; }));

  // Sway has not answered: the reads come back at once, with nothing, and
  // ask nothing more while the first ask waits.
  EXPECT_TRUE(usable.areas().empty());
  EXPECT_TRUE(usable.areas().empty());
  EXPECT_EQ(sway.asks(), 1);

  sway.answer(kSwayAreasTestBar);
  ASSERT_TRUE(sway.waitFor([&] { return sway.answered == 1; }));
  // The answer lands after the ask returns: the next read that has it asks again.
  std::vector<SwayWorkspaceArea> areas;
  for (int i = 0; i < 3000 && areas.empty(); ++i) {
    areas = usable.areas();
    if (areas.empty()) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(areas, (std::vector<SwayWorkspaceArea>{{0, 30, 1280, 770}}));
  ASSERT_TRUE(sway.waitFor([&] { return sway.asked == 2; }));

  // No answer (sway past its timeout) keeps the bar; a new one replaces it.
  sway.answer("");
  ASSERT_TRUE(sway.waitFor([&] { return sway.answered == 2; }));
  for (int i = 0; i < 3000 && sway.asks() < 3; ++i) {
    EXPECT_EQ(usable.areas(), (std::vector<SwayWorkspaceArea>{{0, 30, 1280, 770}}));
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(sway.waitFor([&] { return sway.asked == 3; }));
  sway.answer(kSwayAreasTestNoBar);
  for (int i = 0; i < 3000 && areas.front().y != 0; ++i) {
    areas = usable.areas();
    if (areas.front().y != 0) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(areas, (std::vector<SwayWorkspaceArea>{{0, 0, 1280, 800}}));
  // Whatever the last read asked is answered before the test's sway goes.
  sway.answer("");
  sway.answer("");
}

}  // namespace
}  // namespace orlune
