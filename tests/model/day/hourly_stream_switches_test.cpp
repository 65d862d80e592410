#include "model/day/hourly_stream_switches.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orlune {
namespace {

StreamTransition switchAt(std::int64_t start) { return {StreamTransition::Kind::streamSwitch, start}; }
StreamTransition moveAt(std::int64_t start) { return {StreamTransition::Kind::withinStreamMove, start}; }

TEST(HourlyStreamSwitches, CountsSwitchesNotMovesAtTheirLocalHour) {
  const Calendar utc = Calendar::utc();
  EXPECT_EQ(hourlyStreamSwitches({}, utc), (std::array<std::int64_t, 24>{}));
  const std::int64_t midnight = 1709683200000;  // 2024-03-06T00:00Z
  const auto counts = hourlyStreamSwitches(
      {switchAt(midnight), moveAt(midnight + 3'600'000), switchAt(midnight + 86'400'000 - 1)}, utc);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 0);  // a move within one stream
  EXPECT_EQ(counts[23], 1);
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 22);
}

TEST(HourlyStreamSwitches, RepeatedHourCountsInOneIndexAndSkippedHourStaysEmpty) {
  const auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  // 2024-10-27: 02:30 local happens at 00:30Z and again at 01:30Z.
  const std::int64_t firstPass = 1729989000000;
  const auto back = hourlyStreamSwitches({switchAt(firstPass), switchAt(firstPass + 3'600'000)}, *berlin);
  EXPECT_EQ(back[2], 2);
  EXPECT_EQ(back[3], 0);
  // 2024-03-31: 01:59 local (00:59Z) then 03:00 local (01:00Z); no 02:xx exists.
  const std::int64_t beforeGap = 1711846740000;
  const auto forward = hourlyStreamSwitches({switchAt(beforeGap), switchAt(beforeGap + 60'000)}, *berlin);
  EXPECT_EQ(forward[1], 1);
  EXPECT_EQ(forward[2], 0);
  EXPECT_EQ(forward[3], 1);
}

}  // namespace
}  // namespace orlune
