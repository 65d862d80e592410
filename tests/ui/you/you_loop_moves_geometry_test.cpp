#include "ui/you/you_loop_moves_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlune {
namespace {

namespace G = YouLoopMovesGeometry;

TEST(YouLoopMovesGeometry, PositionsPerToolCount) {
  struct Case {
    int tools;
    double width;
    std::vector<PointF> centres;
  };
  const Case cases[] = {
      {2, 300, {{90, 28}, {210, 28}}},
      {3, 300, {{150, 33}, {234, 108}, {66, 108}}},
      {4, 300, {{66, 39}, {234, 39}, {234, 108}, {66, 108}}},
      {1, 300, {}},
      {5, 300, {}},
      {0, 300, {}},
  };
  for (const auto& c : cases) {
    const double height = G::drawingHeight(c.tools);
    EXPECT_EQ(height, c.tools == 2 ? 56 : 150) << c.tools;
    const auto got = G::positions(c.tools, c.width, height);
    ASSERT_EQ(got.size(), c.centres.size()) << c.tools;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.centres[i].x, 1e-9) << c.tools << " tool " << i;
      EXPECT_NEAR(got[i].y, c.centres[i].y, 1e-9) << c.tools << " tool " << i;
    }
  }
}

TEST(YouLoopMovesGeometry, WidthFollowsTheCount) {
  struct Case {
    int count;
    int largest;
    double width;
  };
  const Case cases[] = {{10, 10, 5}, {3, 10, 1.5}, {1, 10, 1},   {0, 0, 1},
                        {0, 10, 1},  {7, 0, 1},    {5, 8, 3.125}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(G::moveWidth(c.count, c.largest), c.width) << c.count << "/" << c.largest;
}

TEST(YouLoopMovesGeometry, ArrowsBowApartAndKeepClearOfTheIcons) {
  const PointF a{90, 28};
  const PointF b{210, 28};
  const G::Arrow there = G::arrow(a, b, 5);
  const G::Arrow back = G::arrow(b, a, 1);
  // Rightwards the curve bows up (to its left on screen), leftwards down.
  EXPECT_NEAR(there.control.x, 150, 1e-9);
  EXPECT_NEAR(there.control.y, 28 - 0.18 * 120, 1e-9);
  EXPECT_NEAR(back.control.y, 28 + 0.18 * 120, 1e-9);
  // 15 from the shifted centres, towards the control point.
  const PointF shiftedA{90, 25};
  EXPECT_NEAR(std::hypot(there.start.x - shiftedA.x, there.start.y - shiftedA.y), 15, 1e-9);
  const PointF shiftedB{210, 25};
  EXPECT_NEAR(std::hypot(there.end.x - shiftedB.x, there.end.y - shiftedB.y), 15, 1e-9);
  // The head: 1.5 w + 4 long, its base 2 × 0.6 × that wide, tip at the end.
  const double h = 1.5 * 5 + 4;
  EXPECT_NEAR(std::hypot(there.end.x - there.shaftEnd.x, there.end.y - there.shaftEnd.y), h, 1e-9);
  EXPECT_EQ(there.head[0], there.end);
  EXPECT_NEAR(std::hypot(there.head[1].x - there.head[2].x, there.head[1].y - there.head[2].y), 1.2 * h,
              1e-9);
  EXPECT_DOUBLE_EQ(there.width, 5);
  // A move from a tool to itself stays finite.
  const G::Arrow self = G::arrow(a, a, 1);
  EXPECT_TRUE(std::isfinite(self.end.x) && std::isfinite(self.end.y));
}

TEST(YouLoopMovesGeometry, OnlyMovesBetweenPlacedToolsAreDrawn) {
  YouProfileLoopMovesCopy loop;
  loop.tools = {"A", "B", "C"};
  loop.moves = {{0, 1, 10, "A to B"}, {1, 3, 8, "B to D"}, {-1, 0, 4, "? to A"}, {2, 0, 3, "C to A"}};
  const auto positions = G::positions(3, 300, 150);
  const auto drawn = G::arrows(loop, positions);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(drawn[0].width, 5);
  EXPECT_DOUBLE_EQ(drawn[1].width, 1.5);
  EXPECT_TRUE(G::arrows(loop, G::positions(5, 300, 150)).empty());
}

}  // namespace
}  // namespace orlune
