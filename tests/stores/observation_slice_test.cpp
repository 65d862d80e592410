#include "stores/observation_slice.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(ObservationSliceTest, ComparesEveryField) {
  ObservationSlice a{"2024-03-05", 10, 20, UnobservedCause::sleep};
  ObservationSlice b = a;
  EXPECT_EQ(a, b);
  b.cause.reset();
  EXPECT_NE(a, b);
  b = a;
  b.end = 21;
  EXPECT_NE(a, b);
}

TEST(ObservationSliceTest, NextLocalMidnightFromTheStores) {
  auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  // 2024-03-31 is 23 hours long in Berlin.
  EXPECT_EQ(nextLocalMidnight(1711839600000, *berlin), 1711922400000);
  EXPECT_EQ(nextLocalMidnight(1711922400000 - 1, *berlin), 1711922400000);
}

}  // namespace
}  // namespace orlune
