#include "ui/components/continuous_corners.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/components/surface_metrics.h"

namespace orlune {
namespace {

using K = PathStep::Kind;

double cross(PointF a, PointF b) { return a.x * b.y - a.y * b.x; }
double dot(PointF a, PointF b) { return a.x * b.x + a.y * b.y; }
PointF minus(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }
double length(PointF a) { return std::hypot(a.x, a.y); }

// Curvature of the cubic p0 c1 c2 p3 at its start (t = 0) or end (t = 1).
double cubicCurvature(PointF p0, PointF c1, PointF c2, PointF p3, bool atEnd) {
  const PointF d1 = atEnd ? minus(p3, c2) : minus(c1, p0);
  const PointF d2 = atEnd ? minus(minus(p3, c2), minus(c2, c1)) : minus(minus(c2, c1), minus(c1, p0));
  // B' = 3·d1, B'' = 6·d2.
  return std::abs(cross({3 * d1.x, 3 * d1.y}, {6 * d2.x, 6 * d2.y})) / std::pow(3 * length(d1), 3);
}

TEST(ContinuousCornersTest, EveryJoinKeepsItsTangentAndTheCurvatureNeverJumps) {
  const RectF rect{10, 20, 300, 200};
  const double r = 16;
  const auto steps = continuousRoundedRect(rect, r);
  ASSERT_EQ(steps.size(), 1 + 4 * 4 + 1u);
  EXPECT_EQ(steps.front().kind, K::move);
  EXPECT_EQ(steps.front().to, (PointF{10 + kContinuousCornerReach * r, 20}));
  EXPECT_EQ(steps.back().kind, K::close);
  PointF current = steps.front().to;
  PointF incoming{1, 0};  // along the top edge
  double incomingCurvature = 0;
  for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
    const auto& s = steps[i];
    if (s.kind == K::line) {
      const PointF direction = minus(s.to, current);
      EXPECT_NEAR(cross(incoming, direction) / length(direction), 0, 1e-9) << i;
      EXPECT_GT(dot(incoming, direction), 0);
      EXPECT_NEAR(incomingCurvature, 0, 1e-9);
      incoming = direction;
      incomingCurvature = 0;
    } else {
      ASSERT_EQ(s.kind, K::cubic);
      const PointF start = minus(s.c1, current);
      EXPECT_NEAR(cross(incoming, start) / (length(incoming) * length(start)), 0, 1e-6) << i;
      EXPECT_GT(dot(incoming, start), 0) << i;
      EXPECT_NEAR(cubicCurvature(current, s.c1, s.c2, s.to, false), incomingCurvature, 0.03 / r) << i;
      incoming = minus(s.to, s.c2);
      incomingCurvature = cubicCurvature(current, s.c1, s.c2, s.to, true);
    }
    current = s.to;
  }
  // The outline ends where it began, heading along the top edge again.
  EXPECT_NEAR(current.x, 10 + kContinuousCornerReach * r, 1e-9);
  EXPECT_NEAR(current.y, 20, 1e-9);
  EXPECT_NEAR(incomingCurvature, 0, 1e-9);
}

TEST(ContinuousCornersTest, CornersStayInsideAndAreSymmetricAboutTheirDiagonal) {
  const RectF rect{0, 0, 100, 100};
  const auto steps = continuousRoundedRect(rect, 16);
  for (const auto& s : steps) {
    for (const PointF p : {s.c1, s.c2, s.to}) {
      EXPECT_GE(p.x, -1e-9);
      EXPECT_LE(p.x, 100 + 1e-9);
      EXPECT_GE(p.y, -1e-9);
      EXPECT_LE(p.y, 100 + 1e-9);
    }
  }
  // Top-right corner: steps 2..4. Mirrored about its diagonal (x ↔ 100 − y)
  // the first curve is the last one reversed.
  const auto mirror = [](PointF p) { return PointF{100 - p.y, 100 - p.x}; };
  const auto near = [](PointF a, PointF b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
  };
  EXPECT_TRUE(near(mirror(steps[2].c1), steps[4].c2));
  EXPECT_TRUE(near(mirror(steps[2].c2), steps[4].c1));
  EXPECT_TRUE(near(mirror(steps[3].c1), steps[3].c2));
  // The curve bulges less than a circular arc would not: it passes close to
  // the circle of radius 16 at the diagonal.
  const PointF middle = steps[3].to;
  EXPECT_NEAR(std::hypot(middle.x - (100 - 16), middle.y - 16), 16, 0.01);
}

TEST(ContinuousCornersTest, RadiusIsCappedByTheRectangleAndZeroGivesTheRectangle) {
  EXPECT_DOUBLE_EQ(continuousCornerRadius({0, 0, 20, 100}, 16), 10 / kContinuousCornerReach);
  EXPECT_DOUBLE_EQ(continuousCornerRadius({0, 0, 200, 100}, 16), 16);
  EXPECT_DOUBLE_EQ(continuousCornerRadius({0, 0, 200, 100}, -3), 0);
  const auto plain = continuousRoundedRect({1, 2, 3, 4}, 0);
  ASSERT_EQ(plain.size(), 5u);
  EXPECT_EQ(plain[2].to, (PointF{4, 6}));
  EXPECT_TRUE(continuousRoundedRect({0, 0, 0, 10}, 16).empty());
  EXPECT_TRUE(continuousRoundedRect({0, 0, 10, std::nan("")}, 16).empty());
  // Two corners of the short edge meet exactly.
  const auto tight = continuousRoundedRect({0, 0, 20, 100}, 16);
  EXPECT_NEAR(tight[0].to.x, 10, 1e-9);
  EXPECT_NEAR(tight[1].to.x, 10, 1e-9);
}

// A cut keeps the corners on its side, step for step the whole outline's,
// and runs along its line between the sides; lines off the straight sides
// cut nothing.
TEST(ContinuousCornersTest, ACutKeepsItsSidesCornersAndRunsAlongTheLine) {
  const RectF rect{10.3, 20.7, 90.6, 60.2};
  const double r = 6;
  const auto whole = continuousRoundedRect(rect, r);
  ASSERT_EQ(whole.size(), 18u);
  auto same = [&](const std::vector<PathStep>& steps, std::size_t from, std::size_t wholeFrom,
                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(steps[from + i], whole[wholeFrom + i]) << i;
  };

  const auto top = continuousRoundedRect(rect, r, {std::nullopt, 50.0});
  ASSERT_EQ(top.size(), 12u);
  same(top, 0, 0, 5);  // the move and the top right corner
  EXPECT_EQ(top[5], (PathStep{K::line, {}, {}, {rect.right(), 50}}));
  EXPECT_EQ(top[6], (PathStep{K::line, {}, {}, {rect.x, 50}}));
  same(top, 7, 13, 5);  // the top left corner and the close

  const auto bottom = continuousRoundedRect(rect, r, {45.0, std::nullopt});
  ASSERT_EQ(bottom.size(), 12u);
  EXPECT_EQ(bottom[0], (PathStep{K::move, {}, {}, {rect.x, 45}}));
  EXPECT_EQ(bottom[1], (PathStep{K::line, {}, {}, {rect.right(), 45}}));
  same(bottom, 2, 5, 8);  // the bottom right and bottom left corners
  EXPECT_EQ(bottom[10], (PathStep{K::line, {}, {}, {rect.x, 45}}));
  EXPECT_EQ(bottom[11].kind, K::close);

  const auto band = continuousRoundedRect(rect, r, {40.0, 60.0});
  ASSERT_EQ(band.size(), 6u);
  EXPECT_EQ(band[2].to, (PointF{rect.right(), 60}));
  EXPECT_EQ(band[4].to, (PointF{rect.x, 40}));

  // An upright line keeps the left corners.
  const auto left = continuousRoundedRect(rect, r, {std::nullopt, 50.0, 40.0});
  ASSERT_EQ(left.size(), 9u);
  EXPECT_EQ(left[0], whole[0]);
  EXPECT_EQ(left[1], (PathStep{K::line, {}, {}, {40, rect.y}}));
  EXPECT_EQ(left[2], (PathStep{K::line, {}, {}, {40, 50}}));
  EXPECT_EQ(left[3], (PathStep{K::line, {}, {}, {rect.x, 50}}));
  same(left, 4, 13, 5);  // the top left corner and the close
  const auto leftOnly = continuousRoundedRect(rect, r, {std::nullopt, std::nullopt, 40.0});
  ASSERT_EQ(leftOnly.size(), 12u);
  EXPECT_EQ(leftOnly[2], (PathStep{K::line, {}, {}, {40, rect.bottom()}}));
  same(leftOnly, 3, 9, 9);  // the bottom left and top left corners, the close

  const double reach = kContinuousCornerReach * r;
  const OutlineCut nothing[] = {
      {},
      {std::nullopt, rect.y + reach - 0.01},                // through the top corners
      {rect.bottom() - reach + 0.01, std::nullopt},         // through the bottom ones
      {std::nullopt, rect.bottom() + 5},                    // below the shape
      {60.0, 40.0},                                         // no rows between
      {std::nullopt, std::nullopt, rect.x + reach - 0.01},  // through the left corners
  };
  for (const OutlineCut& cut : nothing) EXPECT_EQ(continuousRoundedRect(rect, r, cut), whole);
}

TEST(SurfaceMetricsTest, TheHairlineLiesWhollyInsideTheCard) {
  const RectF card{0, 0, 200, 100};
  const RectF line = SurfaceCardStyle::hairlineRect(card);
  EXPECT_DOUBLE_EQ(line.x - SurfaceCardStyle::hairlineWidth / 2, card.x);
  EXPECT_DOUBLE_EQ(line.right() + SurfaceCardStyle::hairlineWidth / 2, card.right());
  EXPECT_EQ(SurfaceCardStyle::cornerRadius, 16);
  EXPECT_EQ(WindowSurfaceStyle::cornerRadius, 22);
}

}  // namespace
}  // namespace orlune
