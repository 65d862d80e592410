#include "ui/plan/craft_canvas_placement.h"

#include <gtest/gtest.h>

#include <random>

#include "craft_plan_fixtures.h"

namespace orlune {
namespace {

using namespace plan_testing;
using Role = CraftCanvasLaneRole;
using State = CraftCanvasBlockState;

struct Placed {
  std::string id;
  int lane;
  int laneCount;
  std::vector<Role> roles;
  bool operator==(const Placed&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Placed& p) {
    out << p.id << " lane " << p.lane << "/" << p.laneCount << " holds:";
    for (Role role : p.roles) out << (role == Role::proposedHold ? 'H' : 's');
    return out;
  }
};

std::vector<Placed> placedOf(const std::vector<CraftCanvasBlockModel>& blocks, std::int64_t minimumMs) {
  std::vector<Placed> out;
  for (const CraftCanvasPlacement& p : CraftCanvasPlacement::placements(blocks, minimumMs)) {
    out.push_back({p.block->id, p.lane, p.laneCount, p.laneRoles});
  }
  return out;
}

TEST(CraftCanvasPlacementTest, ClustersAndFirstFitLanes) {
  const std::vector<Role> one{Role::structural};
  const std::vector<Role> two{Role::structural, Role::structural};
  struct Case {
    const char* name;
    std::vector<CraftCanvasBlockModel> blocks;
    std::int64_t minimumMs;
    std::vector<Placed> placed;
  };
  const Case cases[] = {
      {"nothing", {}, 0, {}},
      {"touching blocks are two clusters",
       {planBlock("b", 600, 660), planBlock("a", 540, 600)},
       0,
       {{"a", 0, 1, one}, {"b", 0, 1, one}}},
      {"a minimum longer than the first block joins them",
       {planBlock("a", 540, 545), planBlock("b", 545, 600)},
       27 * kPlanMinuteMs,
       {{"a", 0, 2, two}, {"b", 1, 2, two}}},
      {"a chain shares one cluster and C reuses lane 0",
       {planBlock("a", 540, 600), planBlock("b", 570, 660), planBlock("c", 630, 690)},
       0,
       {{"a", 0, 2, two}, {"b", 1, 2, two}, {"c", 0, 2, two}}},
      {"a hold in the second lane",
       {planBlock("hold", 540, 660, State::proposedHold), planBlock("meeting", 540, 600)},
       0,
       {{"meeting", 0, 2, {Role::structural, Role::proposedHold}},
        {"hold", 1, 2, {Role::structural, Role::proposedHold}}}},
      {"ties: start, then display end, then id",
       {planBlock("z", 540, 600), planBlock("y", 540, 570), planBlock("x", 540, 600)},
       0,
       {{"y", 0, 3, {Role::structural, Role::structural, Role::structural}},
        {"x", 1, 3, {Role::structural, Role::structural, Role::structural}},
        {"z", 2, 3, {Role::structural, Role::structural, Role::structural}}}},
      {"a negative minimum counts as none",
       {planBlock("a", 540, 600), planBlock("b", 600, 660)},
       -5 * kPlanHourMs,
       {{"a", 0, 1, one}, {"b", 0, 1, one}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placedOf(c.blocks, c.minimumMs), c.placed);
  }
}

TEST(CraftCanvasPlacementTest, CanvasOrderComparesDisplayMillisecondsNotMinutes) {
  // 540 and 540.000001 minutes are the same display millisecond: the start decides.
  CraftCanvasBlockModel a = planBlock("b", 540.000001, 600);
  CraftCanvasBlockModel b = planBlock("a", 540, 600);
  a.start = 1;
  b.start = 2;
  EXPECT_TRUE(CraftCanvasPlacement::precedes(a, b));
  EXPECT_FALSE(CraftCanvasPlacement::precedes(b, a));
  // Equal in all four: neither comes first.
  EXPECT_FALSE(CraftCanvasPlacement::precedes(a, a));
  // Display milliseconds round half away from zero.
  EXPECT_EQ(craftDisplayMilliseconds(0.5 / 60'000), 1);
  EXPECT_EQ(craftDisplayMilliseconds(-0.5 / 60'000), -1);
  EXPECT_EQ(craftDisplayMilliseconds(std::numeric_limits<double>::quiet_NaN()), 0);
}

CraftCanvasPlacement placementIn(int lane, std::vector<Role> roles, State state = State::scheduled) {
  static const CraftCanvasBlockModel blocks[] = {planBlock("s", 0, 1),
                                                 planBlock("h", 0, 1, State::proposedHold)};
  CraftCanvasPlacement p;
  p.block = &blocks[state == State::proposedHold ? 1 : 0];
  p.lane = lane;
  p.laneCount = static_cast<int>(roles.size());
  p.laneRoles = std::move(roles);
  return p;
}

TEST(CraftCanvasPlacementTest, LaneFrames) {
  using Frame = CraftCanvasPlacement::Frame;
  const std::vector<Role> crowded{Role::structural, Role::structural, Role::proposedHold};
  struct Case {
    const char* name;
    CraftCanvasPlacement placement;
    double width;
    Frame frame;
  };
  const Case cases[] = {
      {"one lane", placementIn(0, {Role::structural}), 100, {0, 100}},
      {"two structural lanes", placementIn(1, {Role::structural, Role::structural}), 100, {51, 49}},
      {"crowded, first", placementIn(0, crowded), 100, {0, 14}},
      {"crowded, second", placementIn(1, crowded), 100, {16, 14}},
      {"crowded, the hold takes 68", placementIn(2, crowded, State::proposedHold), 100, {32, 68}},
      {"a wide track shares equally", placementIn(2, crowded, State::proposedHold), 400, {268, 132}},
      {"no room at all", placementIn(1, {Role::structural, Role::structural}), 1, {2, 0}},
      {"only hold lanes", placementIn(1, {Role::proposedHold, Role::proposedHold}), 60, {31, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frame frame = CraftCanvasPlacement::frame(c.placement, c.width);
    EXPECT_DOUBLE_EQ(frame.x, c.frame.x);
    EXPECT_DOUBLE_EQ(frame.width, c.frame.width);
  }
}

TEST(CraftCanvasPlacementTest, CompactNumberedMarker) {
  const std::vector<Role> besideHold{Role::structural, Role::proposedHold};
  struct Case {
    const char* name;
    CraftCanvasPlacement placement;
    bool hasMoveNumber;
    double width;
    bool compact;
  };
  const Case cases[] = {
      {"narrow beside a hold", placementIn(0, besideHold), true, 20, true},
      {"24 points is wide enough", placementIn(0, besideHold), true, 24, false},
      {"no move number", placementIn(0, besideHold), false, 20, false},
      {"no hold lane", placementIn(0, {Role::structural, Role::structural}), true, 20, false},
      {"in the hold lane", placementIn(1, besideHold), true, 20, false},
      {"a proposed hold itself", placementIn(0, besideHold, State::proposedHold), true, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CraftCanvasPlacement::usesCompactNumberedMarker(c.placement, c.hasMoveNumber, c.width),
              c.compact);
  }
}

// Random days: every block placed once, lanes within the lane count, no two
// blocks of one lane overlapping (minimum duration included), the blocks of
// one cluster sharing its lanes, and every frame inside the track.
TEST(CraftCanvasPlacementTest, RandomDaysPlaceEveryBlockOnceWithoutOverlap) {
  std::mt19937_64 random(20250303);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_real_distribution<double> minute(-120, 1600);
    std::uniform_real_distribution<double> length(-30, 240);
    std::vector<CraftCanvasBlockModel> blocks;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
      const double start = std::round(minute(random) * 4) / 4;
      const State state = random() % 4 == 0 ? State::proposedHold : State::scheduled;
      blocks.push_back(planBlock("b" + std::to_string(random() % 50), start, start + length(random), state));
    }
    const std::int64_t minimumMs = static_cast<std::int64_t>(random() % 3) * 900'000;
    const auto placements = CraftCanvasPlacement::placements(blocks, minimumMs);
    ASSERT_EQ(placements.size(), blocks.size());
    auto startOf = [](const CraftCanvasPlacement& q) {
      return craftDisplayMilliseconds(q.block->displayStartMinute);
    };
    auto endOf = [&](const CraftCanvasPlacement& q) {
      return std::max(craftDisplayMilliseconds(q.block->displayEndMinute), startOf(q) + minimumMs);
    };
    // Clusters: a placement opens one when it starts at or after every
    // earlier placement's end.
    std::vector<int> cluster(placements.size());
    std::int64_t reach = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < placements.size(); ++i) {
      cluster[i] = i == 0 ? 0 : cluster[i - 1] + (startOf(placements[i]) >= reach ? 1 : 0);
      reach = std::max(reach, endOf(placements[i]));
    }
    std::set<const CraftCanvasBlockModel*> seen;
    for (std::size_t i = 0; i < placements.size(); ++i) {
      const CraftCanvasPlacement& p = placements[i];
      EXPECT_TRUE(seen.insert(p.block).second);
      EXPECT_GE(p.lane, 0);
      EXPECT_LT(p.lane, p.laneCount);
      ASSERT_EQ(p.laneRoles.size(), static_cast<std::size_t>(p.laneCount));
      if (p.block->state == State::proposedHold) {
        EXPECT_EQ(p.laneRoles[p.lane], Role::proposedHold);
      }
      if (i > 0) {
        EXPECT_FALSE(CraftCanvasPlacement::precedes(*p.block, *placements[i - 1].block));
      }
      for (std::size_t j = 0; j < i; ++j) {
        const CraftCanvasPlacement& q = placements[j];
        if (cluster[j] != cluster[i]) continue;
        EXPECT_EQ(q.laneCount, p.laneCount);
        EXPECT_EQ(q.laneRoles, p.laneRoles);
        if (q.lane == p.lane) {
          EXPECT_LE(endOf(q), startOf(p))
              << q.block->id << " and " << p.block->id << " share lane " << p.lane;
        }
      }
      for (double width : {0.0, 5.0, 37.5, 150.0}) {
        const auto frame = CraftCanvasPlacement::frame(p, width);
        EXPECT_GE(frame.width, 0);
        EXPECT_GE(frame.x, 0);
        if (width >= 2.0 * (p.laneCount - 1)) {
          EXPECT_LE(frame.x + frame.width, width + 1e-9);
        }
      }
    }
  }
}

}  // namespace
}  // namespace orlune
