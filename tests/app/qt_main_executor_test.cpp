#include "app/qt_main_executor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <thread>
#include <vector>

namespace orlune {
namespace {

TEST(QtMainExecutorTest, RunsPostedWorkOnTheApplicationThreadInOrder) {
  QtMainExecutor executor;
  executor.post([] { ADD_FAILURE() << "ran without an application"; });
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  std::vector<int> ran;
  std::thread::id where;
  std::thread poster([&] {
    executor.post([&] { ran.push_back(1); });
    executor.post([&] {
      ran.push_back(2);
      where = std::this_thread::get_id();
    });
  });
  poster.join();
  EXPECT_TRUE(ran.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(where, std::this_thread::get_id());

  // Work still queued when its executor goes, with what owned it, never runs.
  auto gone = std::make_unique<QtMainExecutor>();
  gone->post([] { ADD_FAILURE() << "ran after its executor went away"; });
  gone.reset();
  executor.post([&] { ran.push_back(3); });
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace orlune
