#include "base/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orlune {
namespace {

TEST(RoundingTest, TruncatesAndRoundsHalfAwayFromZero) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double ms;
    std::int64_t truncated;
    std::int64_t rounded;
  };
  const Case cases[] = {
      {1.5, 1, 2},
      {-1.5, -1, -2},
      {2.5, 2, 3},
      {-0.4, 0, 0},
      {1'700'000'000'123.9, 1'700'000'000'123, 1'700'000'000'124},
      {std::nan(""), 0, 0},
      {inf, kMax, kMax},
      {-inf, kMin, kMin},
      {1e300, kMax, kMax},
      {-1e300, kMin, kMin},
      {9'223'372'036'854'775'808.0, kMax, kMax},
      {-9'223'372'036'854'775'808.0, kMin, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncatedMs(c.ms), c.truncated) << c.ms;
    EXPECT_EQ(roundedMs(c.ms), c.rounded) << c.ms;
  }
}

}  // namespace
}  // namespace orlune
