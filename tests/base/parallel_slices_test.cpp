#include "base/parallel_slices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace orlune {
namespace {

TEST(ParallelSlicesTest, VisitsEveryItemExactlyOnce) {
  struct Case {
    std::size_t count;
    std::size_t maxThreads;
    std::size_t leastPerThread;
  };
  for (const Case& c : std::vector<Case>{{0, 4, 1}, {1, 4, 1}, {7, 4, 100}, {1000, 4, 10}, {10'007, 8, 16}}) {
    std::vector<std::atomic<int>> visits(c.count);
    forEachSlice(c.count, c.maxThreads, c.leastPerThread, [&](std::size_t first, std::size_t last) {
      ASSERT_LT(first, last);
      ASSERT_LE(last, c.count);
      for (std::size_t i = first; i < last; ++i) ++visits[i];
    });
    for (std::size_t i = 0; i < c.count; ++i)
      ASSERT_EQ(visits[i].load(), 1) << "item " << i << " of " << c.count;
  }
}

TEST(ParallelSlicesTest, RethrowsTheFailureAfterEveryThreadStopped) {
  std::atomic<int> running{0};
  EXPECT_THROW(forEachSlice(100'000, 4, 10,
                            [&](std::size_t first, std::size_t) {
                              ++running;
                              if (first >= 50'000) {
                                --running;
                                throw std::runtime_error("slice failed");
                              }
                              --running;
                            }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
}

}  // namespace
}  // namespace orlune
