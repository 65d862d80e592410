#include "base/usable_processors.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace orlune {
namespace {

#if defined(__linux__)
// A thread narrowed to one processor counts one, however many are online.
TEST(UsableProcessorsTest, CountsTheProcessorsTheThreadMayRunOn) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(usableProcessorCount(), static_cast<std::size_t>(CPU_COUNT(&all)));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  std::size_t narrowed = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = usableProcessorCount();
  }).join();
  EXPECT_EQ(narrowed, 1u);
}
#endif

TEST(UsableProcessorsTest, CountsAtLeastOneAndNoMoreThanAreOnline) {
  const std::size_t usable = usableProcessorCount();
  EXPECT_GE(usable, 1u);
  if (const unsigned online = std::thread::hardware_concurrency(); online > 0) {
    EXPECT_LE(usable, online);
  }
}

}  // namespace
}  // namespace orlune
