#include "ui/history/chronology/history_card_geometry.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

namespace g = history_card_geometry;
using Side = HistoryCardSide;

TEST(HistoryCardGeometryTest, ColumnsGrowTheActivityColumnFirstThenTheStory) {
  struct Case {
    double width;
    std::array<double, 3> widths;
    double reported;
  };
  for (const Case& c :
       {Case{576, {110, 160, 262}, 576}, Case{700, {110, 284, 262}, 700}, Case{600, {110, 184, 262}, 600},
        Case{520, {110, 160, 206}, 520}, Case{500, {110, 160, 186}, 500}, Case{480, {110, 160, 172}, 486},
        Case{400, {110, 160, 172}, 486}, Case{100, {110, 160, 172}, 486}}) {
    EXPECT_EQ(g::columnWidths(c.width), c.widths) << c.width;
    EXPECT_EQ(g::columnsSize(c.width, 3, [](std::size_t, double) { return 10.0; }).width, c.reported)
        << c.width;
  }
}

TEST(HistoryCardGeometryTest, ColumnsArePlacedFromTheBoundsOriginAtFullHeight) {
  EXPECT_EQ(g::columnFrames({0, 0, 576, 140}, 3),
            (std::vector<RectF>{{0, 0, 110, 140}, {132, 0, 160, 140}, {314, 0, 262, 140}}));
  EXPECT_EQ(g::columnFrames({30, 8, 576, 140}, 3).front(), (RectF{30, 8, 110, 140}));
  EXPECT_EQ(g::columnFrames({30, 8, 400, 140}, 3).back(), (RectF{344, 8, 172, 140}));  // past the bounds
  for (std::size_t count : {2u, 4u}) {
    EXPECT_TRUE(g::columnFrames({0, 0, 576, 140}, count).empty());
    EXPECT_EQ(g::columnsSize(576, count, [](std::size_t, double) { return 10.0; }), (g::Size{}));
  }
  // An open width is 576; the story column's height at its width decides.
  const auto size = g::columnsSize(
      std::nullopt, 3, [](std::size_t column, double width) { return column == 1 ? 40000 / width : 20.0; });
  EXPECT_EQ(size, (g::Size{576, 250}));
  EXPECT_EQ(g::columnsSize(576, 3, [](std::size_t, double) { return 10.0; }).height, 132);
}

TEST(HistoryCardGeometryTest, LanesShrinkToKeepRoomForTheCards) {
  struct Case {
    int left;
    int right;
    double width;
    g::LaneInsets insets;
  };
  for (const Case& c :
       {Case{2, 1, 700, {26, 13, 1}}, Case{2, 1, 545, {26 * 15.0 / 39, 13 * 15.0 / 39, 15.0 / 39}},
        Case{2, 1, 530, {0, 0, 0}}, Case{2, 1, 500, {0, 0, 0}}, Case{0, 0, 100, {0, 0, 1}},
        Case{0, 0, 2000, {0, 0, 1}}}) {
    const g::LaneInsets got = g::laneInsets(c.left, c.right, c.width);
    EXPECT_DOUBLE_EQ(got.left, c.insets.left) << c.width;
    EXPECT_DOUBLE_EQ(got.right, c.insets.right) << c.width;
    EXPECT_DOUBLE_EQ(got.scale, c.insets.scale) << c.width;
  }
}

// A stem 9 pixels deep reaches a row once the room between its lane and the
// row's content is less than that: with no lanes left, below about two
// thirds of a step, and whenever its lane lies inside the row.
TEST(HistoryCardGeometryTest, AStemReachesARowOnceItsLaneIsNarrowerThanItsBody) {
  struct Case {
    int stem;
    int row;
    double scale;
    bool reaches;
  };
  for (const Case& c :
       {Case{0, 1, 1, false}, Case{0, 1, 9.0 / 13, false}, Case{0, 1, 8.0 / 13, true}, Case{0, 1, 0, true},
        Case{1, 3, 0.5, false}, Case{1, 2, 0.5, true}, Case{1, 1, 1, true}, Case{2, 1, 1, true}}) {
    EXPECT_EQ(g::stemReachesRow(c.stem, c.row, c.scale), c.reaches)
        << c.stem << " " << c.row << " " << c.scale;
  }
}

TEST(HistoryCardGeometryTest, OnlyAClosedHeadAndATailSquareTheCornerOnTheirWrapSide) {
  const g::Corners round;
  g::Corners bottomRight = round, bottomLeft = round, topRight = round;
  bottomRight.bottomRight = 0;
  bottomLeft.bottomLeft = 0;
  topRight.topRight = 0;
  struct Case {
    HistoryCardRole role;
    bool open;
    std::optional<Side> side;
    g::Corners corners;
  };
  for (const Case& c : {Case{HistoryCardRole::head, false, Side::right, bottomRight},
                        Case{HistoryCardRole::head, false, Side::left, bottomLeft},
                        Case{HistoryCardRole::head, true, Side::right, round},
                        Case{HistoryCardRole::head, false, std::nullopt, round},
                        Case{HistoryCardRole::whole, false, Side::right, round}})
    EXPECT_EQ(g::stretchCardCorners(c.role, c.open, c.side), c.corners);
  EXPECT_EQ(g::stretchTailCorners(Side::right), topRight);
  EXPECT_EQ(g::stretchTailCorners(std::nullopt), round);
}

TEST(HistoryCardGeometryTest, StemFilletsShareTheHeightUpToTwelve) {
  struct Case {
    g::StemJunctions junctions;
    double height;
    double radius;
  };
  for (const Case& c : {Case{{Side::right, true, false}, 12, 12}, Case{{Side::right, false, true}, 12, 12},
                        Case{{Side::left, true, true}, 20, 10}, Case{{Side::right, true, false}, 80, 12},
                        Case{{Side::right, false, false}, 80, 0}})
    EXPECT_EQ(g::stemFilletRadius(c.height, c.junctions), c.radius);
  EXPECT_NE((g::StemJunctions{Side::right, true, false}), (g::StemJunctions{Side::right, true, true}));
}

void expectAt(const PointF& got, PointF want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

std::vector<double> xs(const std::vector<PathStep>& steps) {
  std::vector<double> out;
  for (const PathStep& s : steps) {
    if (s.kind != PathStep::Kind::close) out.push_back(s.to.x);
  }
  return out;
}

TEST(HistoryCardGeometryTest, AStemIsABandEightPixelsWideAndTheLeftOneIsTheMirror) {
  // No junctions: two straight edges at 20.5 and 12.5 over the full height.
  const auto plainOutline = g::stemPath(g::StemPart::outline, {Side::right, false, false}, 21, 50);
  EXPECT_EQ(plainOutline, (std::vector<PathStep>{{PathStep::Kind::move, {}, {}, {12.5, 0}},
                                                 {PathStep::Kind::line, {}, {}, {12.5, 50}},
                                                 {PathStep::Kind::move, {}, {}, {20.5, 0}},
                                                 {PathStep::Kind::line, {}, {}, {20.5, 50}}}));
  const auto leftOutline = g::stemPath(g::StemPart::outline, {Side::left, false, false}, 21, 50);
  EXPECT_EQ(xs(leftOutline), (std::vector<double>{8.5, 8.5, 0.5, 0.5}));

  for (bool head : {false, true}) {
    for (bool tail : {false, true}) {
      for (g::StemPart part : {g::StemPart::fill, g::StemPart::outline}) {
        const auto right = g::stemPath(part, {Side::right, head, tail}, 21, 30);
        const auto left = g::stemPath(part, {Side::left, head, tail}, 21, 30);
        ASSERT_EQ(right.size(), left.size());
        for (std::size_t i = 0; i < right.size(); ++i) {
          if (right[i].kind == PathStep::Kind::close) continue;
          EXPECT_DOUBLE_EQ(left[i].to.x, 21 - right[i].to.x);
          EXPECT_DOUBLE_EQ(left[i].to.y, right[i].to.y);
        }
      }
    }
  }
}

TEST(HistoryCardGeometryTest, AJunctionWidensTheStemIntoTheCardWithAQuarterCircle) {
  // A 12-pixel leg under its own card: r = 12, reaching 1 pixel into the card.
  const auto fill = g::stemPath(g::StemPart::fill, {Side::right, true, false}, 21, 12);
  ASSERT_FALSE(fill.empty());
  EXPECT_EQ(fill.front().to, (PointF{20.5, -1}));
  EXPECT_EQ(fill.back().kind, PathStep::Kind::close);
  const PathStep& arc = fill[fill.size() - 3];
  ASSERT_EQ(arc.kind, PathStep::Kind::cubic);
  // From the inner edge 12 below the card's edge round to 12 further in.
  expectAt(fill[fill.size() - 4].to, {12.5, 11.5});
  expectAt(arc.to, {0.5, -0.5});
  expectAt(fill[fill.size() - 2].to, {0.5, -1});
  // The landing: tail only, the arc ends on the inner edge 12 above the card.
  const auto landing = g::stemPath(g::StemPart::outline, {Side::right, false, true}, 21, 12);
  const PathStep& down = landing[2];
  ASSERT_EQ(down.kind, PathStep::Kind::cubic);
  expectAt(down.to, {0.5, 12.5});
}

}  // namespace
}  // namespace orlune
