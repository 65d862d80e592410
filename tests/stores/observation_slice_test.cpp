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

TEST(ObservationSliceTest, NextLocalMidnightOfTheLastMillisecondIsOneLater) {
  auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  // 2024-03-05 00:00 in Berlin is 2024-03-04T23:00Z.
  const std::int64_t midnight = 1709593200000;
  EXPECT_EQ(nextLocalMidnight(midnight - 1, *berlin), midnight);
  EXPECT_EQ(nextLocalMidnight(midnight, *berlin), midnight + 86'400'000);
}

TEST(ObservationSliceTest, SlicesSplitAtLocalMidnightsAcrossSpringForward) {
  auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  constexpr std::int64_t kHour = 3'600'000;
  // 22:00 on 2024-03-30 (UTC+1) to 02:00 on 2024-04-01 (UTC+2); the 31st has 23 hours.
  const std::int64_t start = 1711832400000;  // 2024-03-30T21:00Z
  const std::int64_t end = 1711929600000;    // 2024-04-01T00:00Z
  const auto slices = ObservationSlice::slices(start, end, *berlin);
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0], (ObservationSlice{"2024-03-30", start, start + 2 * kHour, std::nullopt}));
  EXPECT_EQ(slices[1], (ObservationSlice{"2024-03-31", start + 2 * kHour, start + 25 * kHour, std::nullopt}));
  EXPECT_EQ(slices[2], (ObservationSlice{"2024-04-01", start + 25 * kHour, end, std::nullopt}));
}

TEST(ObservationSliceTest, SlicesOfOneDayEmptyAndReversedIntervals) {
  const Calendar utc = Calendar::utc();
  const std::int64_t noon = 1709640000000;  // 2024-03-05T12:00Z
  EXPECT_EQ(ObservationSlice::slices(noon, noon + 1000, utc),
            (std::vector<ObservationSlice>{{"2024-03-05", noon, noon + 1000, std::nullopt}}));
  EXPECT_TRUE(ObservationSlice::slices(noon, noon, utc).empty());
  EXPECT_TRUE(ObservationSlice::slices(noon, noon - 1, utc).empty());
  // Ending exactly at midnight touches one day only.
  const std::int64_t midnight = 1709683200000;  // 2024-03-06T00:00Z
  EXPECT_EQ(ObservationSlice::slices(noon, midnight, utc).size(), 1u);
}

}  // namespace
}  // namespace orlune
