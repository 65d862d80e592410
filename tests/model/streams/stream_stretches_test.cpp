#include "model/streams/stream_stretches.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"
#include "model/streams/stream_transitions.h"

namespace orlune {
namespace {

using OwnershipCandidates = StreamOwnershipSnapshot::CandidatesByThing;

constexpr std::int64_t kStretchMinute = 60'000;
constexpr std::int64_t kStretchNine = 9 * 60 * kStretchMinute;  // 09:00 on day 0

std::int64_t stretchAt(int hour, int minute) { return (hour * 60 + minute) * kStretchMinute; }

Block stretchBlock(std::int64_t id, std::optional<std::int64_t> thing, std::int64_t start, std::int64_t end,
                   const std::string& bundle = "org.editor") {
  Block block;
  block.id = id;
  block.thingID = thing;
  block.start = start;
  block.end = end;
  block.durationMs = end - start;
  block.bundleID = bundle;
  return block;
}

// Thing 1 → stream 10 (A), thing 2 → stream 20 (B), thing 3 → stream 30 (not shown).
StreamOwnershipSnapshot stretchOwnership() {
  using Method = MembershipEvidenceMethod;
  OwnershipCandidates candidates = {
      {1, {{10, Method::anchor, std::nullopt, std::nullopt, 0}}},
      {2, {{20, Method::anchor, std::nullopt, std::nullopt, 0}}},
      {3, {{30, Method::anchor, std::nullopt, std::nullopt, 0}}},
  };
  return StreamOwnershipSnapshot(candidates, {}, {}, {});
}

std::vector<StreamSummary> shownStreams(std::vector<std::int64_t> ids) {
  std::vector<StreamSummary> out;
  for (std::int64_t id : ids) {
    StreamSummary summary;
    summary.id = id;
    out.push_back(summary);
  }
  return out;
}

TEST(StreamStretchesBuild, OtherStreamsInBetweenDoNotBreakAStretch) {
  const std::vector<Block> blocks = {stretchBlock(1, 1, stretchAt(9, 0), stretchAt(9, 40)),
                                     stretchBlock(2, 2, stretchAt(9, 40), stretchAt(11, 0)),
                                     stretchBlock(3, 1, stretchAt(11, 0), stretchAt(11, 20))};
  const auto stretches =
      StreamStretches::build("2024-03-01", blocks, shownStreams({10, 20}), stretchOwnership());
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_EQ(stretches[0].streamID, 10);
  EXPECT_EQ(stretches[0].start, stretchAt(9, 0));
  EXPECT_EQ(stretches[0].end, stretchAt(11, 20));
  EXPECT_EQ(stretches[0].trackedMs, 60 * kStretchMinute);
  EXPECT_EQ(stretches[0].blocks, (std::vector<Block>{blocks[0], blocks[2]}));
  EXPECT_EQ(stretches[0].id(), "10:" + std::to_string(stretchAt(9, 0)));
  EXPECT_EQ(stretches[1].streamID, 20);
  EXPECT_EQ(stretches[1].start, stretchAt(9, 40));
  EXPECT_EQ(stretches[1].end, stretchAt(11, 0));
}

TEST(StreamStretchesBuild, AHoleOfMoreThanAnHourBreaksUnlessTheDayBridgesIt) {
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::vector<std::int64_t> ids;
    std::size_t stretches;
  };
  const std::vector<Case> cases = {
      {"61 minutes",
       {stretchBlock(1, 1, stretchAt(9, 0), stretchAt(9, 30)),
        stretchBlock(2, 1, stretchAt(10, 31), stretchAt(10, 45))},
       {10},
       2},
      {"exactly 60 minutes",
       {stretchBlock(1, 1, stretchAt(9, 0), stretchAt(9, 30)),
        stretchBlock(2, 1, stretchAt(10, 30), stretchAt(10, 45))},
       {10},
       1},
      {"bridged by a block of a stream not shown",
       {stretchBlock(1, 1, stretchAt(9, 0), stretchAt(9, 30)),
        stretchBlock(2, 3, stretchAt(10, 0), stretchAt(10, 10)),
        stretchBlock(3, 1, stretchAt(10, 31), stretchAt(10, 45))},
       {10},
       1},
      {"bridged by a block without a thing",
       {stretchBlock(1, 1, stretchAt(9, 0), stretchAt(9, 30)),
        stretchBlock(2, std::nullopt, stretchAt(10, 0), stretchAt(10, 10)),
        stretchBlock(3, 1, stretchAt(10, 31), stretchAt(10, 45))},
       {10, 20},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto stretches =
        StreamStretches::build("2024-03-01", c.blocks, shownStreams(c.ids), stretchOwnership());
    std::size_t ofA = 0;
    for (const auto& stretch : stretches) ofA += stretch.streamID == 10 ? 1 : 0;
    EXPECT_EQ(ofA, c.stretches);
    EXPECT_EQ(ofA, stretches.size());
  }
}

TEST(StreamStretchesBuild, OpenBlockOrderAndEmptyInputs) {
  const std::vector<Block> stored = {stretchBlock(1, 1, stretchAt(9, 0), stretchAt(9, 10)),
                                     stretchBlock(2, 2, stretchAt(9, 0), stretchAt(9, 5))};
  auto stretches = StreamStretches::build("d", stored, shownStreams({20, 10}), stretchOwnership());
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_EQ(stretches[0].streamID, 10);  // same start: by stream id
  EXPECT_FALSE(stretches[0].isOpen);
  std::vector<Block> withOpen = stored;
  withOpen.push_back(stretchBlock(0, 1, stretchAt(9, 10), stretchAt(9, 12)));
  stretches = StreamStretches::build("d", withOpen, shownStreams({10}), stretchOwnership());
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_TRUE(stretches[0].isOpen);
  EXPECT_TRUE(StreamStretches::build("d", {}, shownStreams({10}), stretchOwnership()).empty());
  EXPECT_TRUE(StreamStretches::build("d", stored, {}, stretchOwnership()).empty());
}

TEST(StreamStretchesSignificant, KeepsAMinuteAndDropsLess) {
  StreamStretch minute;
  minute.trackedMs = 60'000;
  StreamStretch less;
  less.trackedMs = 59'999;
  EXPECT_EQ(StreamStretches::significant({less, minute, less}), (std::vector<StreamStretch>{minute}));
}

// With one stream shown the builder may try the whole day as one stretch;
// that must give what the walk gives. A second shown stream that owns
// nothing forces the walk.
TEST(StreamStretchesBuild, OneStreamPathEqualsTheWalkOnRandomDays) {
  std::mt19937_64 random(4242);
  const auto ownership = stretchOwnership();
  int wholeDays = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<Block> blocks;
    std::int64_t cursor = kStretchNine;
    const int count = static_cast<int>(random() % 12);
    const int others = static_cast<int>(random() % 3);  // how often other things appear
    for (int i = 0; i < count; ++i) {
      cursor += static_cast<std::int64_t>(random() % (90 * kStretchMinute)) - 10 * kStretchMinute;
      const std::int64_t length = static_cast<std::int64_t>(random() % (30 * kStretchMinute));
      std::optional<std::int64_t> thing = 1;
      if (others > 0 && random() % (4 / others + 1) == 0) {
        const int pick = static_cast<int>(random() % 3);
        thing = pick == 0 ? std::nullopt : std::optional<std::int64_t>(pick + 1);
      }
      blocks.push_back(
          stretchBlock(i == count - 1 && random() % 3 == 0 ? 0 : i + 1, thing, cursor, cursor + length));
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.start < b.start; });
    const auto fast = StreamStretches::build("d", blocks, shownStreams({10}), ownership);
    const auto walked = StreamStretches::build("d", blocks, shownStreams({10, 999}), ownership);
    ASSERT_EQ(fast, walked) << "round " << round;
    if (fast.size() == 1 && fast[0].blocks.size() == blocks.size()) ++wholeDays;
  }
  EXPECT_GT(wholeDays, 100);
}

TEST(StreamTransitions, SwitchesMovesAndBrokenChains) {
  const auto ownership = stretchOwnership();
  using Kind = StreamAnalytics::TransitionKind;
  // A, B, A: two switches, given out of order.
  std::vector<Block> blocks = {stretchBlock(3, 1, 300, 400), stretchBlock(1, 1, 100, 200),
                               stretchBlock(2, 2, 200, 300)};
  EXPECT_EQ(StreamAnalytics::transitions(blocks, ownership),
            (std::vector<StreamAnalytics::Transition>{{Kind::streamSwitch, 200}, {Kind::streamSwitch, 300}}));
  // One stream: same application gives nothing, another gives a move.
  blocks = {stretchBlock(1, 1, 100, 200, "a"), stretchBlock(2, 1, 200, 300, "a"),
            stretchBlock(3, 1, 300, 400, "b")};
  EXPECT_EQ(StreamAnalytics::transitions(blocks, ownership),
            (std::vector<StreamAnalytics::Transition>{{Kind::withinStreamMove, 300}}));
  // A, unowned, B: nothing.
  blocks = {stretchBlock(1, 1, 100, 200), stretchBlock(2, 9, 200, 300), stretchBlock(3, 2, 300, 400)};
  EXPECT_TRUE(StreamAnalytics::transitions(blocks, ownership).empty());
  // Equal starts go by id; overlapping blocks are neighbours.
  blocks = {stretchBlock(8, 2, 100, 200), stretchBlock(7, 1, 100, 150), stretchBlock(9, 1, 120, 400)};
  EXPECT_EQ(StreamAnalytics::transitions(blocks, ownership),
            (std::vector<StreamAnalytics::Transition>{{Kind::streamSwitch, 100}, {Kind::streamSwitch, 120}}));
  EXPECT_TRUE(StreamAnalytics::transitions({}, ownership).empty());
  EXPECT_TRUE(StreamAnalytics::transitions({stretchBlock(1, 1, 0, 1)}, ownership).empty());

  std::vector<Block> sorted = {stretchBlock(5, 1, 10, 20), stretchBlock(2, 1, 10, 20),
                               stretchBlock(1, 1, 5, 20)};
  sortBlocksByStart(sorted);
  EXPECT_EQ(sorted[0].id, 1);
  EXPECT_EQ(sorted[1].id, 2);
  EXPECT_EQ(sorted[2].id, 5);
}

}  // namespace
}  // namespace orlune
