#include "stores/hourly_stream_switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace orlune {
namespace {

// Things 1 and 3 belong to stream 10, thing 2 to stream 20, at any time.
StreamOwnershipSnapshot twoStreams() {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  candidates[1] = {StreamOwnershipSnapshot::Candidate{10}};
  candidates[2] = {StreamOwnershipSnapshot::Candidate{20}};
  candidates[3] = {StreamOwnershipSnapshot::Candidate{10}};
  return StreamOwnershipSnapshot(std::move(candidates), {}, {}, {});
}

Block ownedBlock(std::int64_t id, std::optional<std::int64_t> thing, std::int64_t start, std::string bundle) {
  Block block;
  block.id = id;
  block.thingID = thing;
  block.start = start;
  block.end = start + 1'000;
  block.durationMs = 1'000;
  block.bundleID = std::move(bundle);
  return block;
}

TEST(HourlyStreamSwitches, NothingToCountGivesZeros) {
  const auto ownership = twoStreams();
  const Calendar utc = Calendar::utc();
  for (const auto& blocks :
       {std::vector<Block>{}, std::vector<Block>{ownedBlock(1, 1, 0, "a")},
        std::vector<Block>{ownedBlock(1, std::nullopt, 0, "a"), ownedBlock(2, std::nullopt, 5'000, "b")}}) {
    const auto counts = hourlyStreamSwitches(blocks, ownership, utc);
    EXPECT_EQ(counts.total, 0);
    EXPECT_TRUE(std::all_of(counts.hours.begin(), counts.hours.end(), [](auto n) { return n == 0; }));
  }
}

TEST(HourlyStreamSwitches, CountsSwitchesNotMovesAtTheirLocalHourInAnyOrder) {
  const auto ownership = twoStreams();
  const Calendar utc = Calendar::utc();
  const std::int64_t midnight = 1709683200000;  // 2024-03-06T00:00Z
  std::vector<Block> blocks = {
      ownedBlock(1, 1, midnight - 10'000, "a"), ownedBlock(2, 2, midnight, "a"),  // switch at 00:00 → index 0
      ownedBlock(3, 2, midnight + 3'600'000, "b"),       // same stream, other app: a move
      ownedBlock(4, 3, midnight + 86'400'000 - 1, "b"),  // switch at 23:59:59.999 → index 23
  };
  const auto counts = hourlyStreamSwitches(blocks, ownership, utc);
  EXPECT_EQ(counts.hours[0], 1);
  EXPECT_EQ(counts.hours[23], 1);
  EXPECT_EQ(counts.total, 2);
  EXPECT_EQ(std::accumulate(counts.hours.begin(), counts.hours.end(), std::int64_t{0}), counts.total);
  std::reverse(blocks.begin(), blocks.end());
  EXPECT_EQ(hourlyStreamSwitches(blocks, ownership, utc), counts);
}

TEST(HourlyStreamSwitches, RepeatedHourCountsInOneIndexAndSkippedHourStaysEmpty) {
  const auto ownership = twoStreams();
  const auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  // 2024-10-27: 02:30 local happens at 00:30Z and again at 01:30Z.
  const std::int64_t firstPass = 1729989000000;
  const std::int64_t secondPass = firstPass + 3'600'000;
  const std::vector<Block> fallBack = {
      ownedBlock(1, 1, firstPass - 60'000, "a"),
      ownedBlock(2, 2, firstPass, "a"),
      ownedBlock(3, 1, secondPass, "a"),
  };
  const auto back = hourlyStreamSwitches(fallBack, ownership, *berlin);
  EXPECT_EQ(back.hours[2], 2);
  EXPECT_EQ(back.total, 2);
  // 2024-03-31: 01:59 local (00:59Z) then 03:00 local (01:00Z); no 02:xx exists.
  const std::int64_t beforeGap = 1711846740000;
  const std::vector<Block> springForward = {
      ownedBlock(1, 1, beforeGap - 60'000, "a"),
      ownedBlock(2, 2, beforeGap, "a"),
      ownedBlock(3, 1, beforeGap + 60'000, "a"),
  };
  const auto forward = hourlyStreamSwitches(springForward, ownership, *berlin);
  EXPECT_EQ(forward.hours[1], 1);
  EXPECT_EQ(forward.hours[2], 0);
  EXPECT_EQ(forward.hours[3], 1);
}

}  // namespace
}  // namespace orlune
