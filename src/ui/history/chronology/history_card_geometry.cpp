#include "ui/history/chronology/history_card_geometry.h"

#include <algorithm>
#include <cmath>

namespace orlune::history_card_geometry {

std::array<double, 3> columnWidths(double width) {
  const double available = width - 2 * kColumnGap;
  if (!(available >= 0) || !(available - kTimeColumnWidth >= 0))
    return {kTimeColumnWidth, kStoryColumnMinimumWidth, kActivityColumnMinimumWidth};
  const double rest = available - kTimeColumnWidth;
  const double activity =
      std::clamp(rest - kStoryColumnMinimumWidth, kActivityColumnMinimumWidth, kActivityColumnMaximumWidth);
  const double story = std::max(rest - activity, kStoryColumnMinimumWidth);
  return {kTimeColumnWidth, story, activity};
}

std::vector<RectF> columnFrames(const RectF& bounds, std::size_t columnCount) {
  if (columnCount != 3) return {};
  const std::array<double, 3> widths = columnWidths(bounds.width);
  std::vector<RectF> frames;
  double x = bounds.x;
  for (double w : widths) {
    frames.push_back({x, bounds.y, w, bounds.height});
    x += w + kColumnGap;
  }
  return frames;
}

Size columnsSize(std::optional<double> proposedWidth, std::size_t columnCount,
                 const std::function<double(std::size_t column, double width)>& heightAt,
                 double minimumHeight) {
  if (columnCount != 3) return {};
  const double width = proposedWidth.value_or(kOpenProposalWidth);
  const std::array<double, 3> widths = columnWidths(width);
  double tallest = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) tallest = std::max(tallest, heightAt(i, widths[i]));
  return {std::max(width, widths[0] + widths[1] + widths[2] + 2 * kColumnGap),
          std::max(minimumHeight, tallest)};
}

LaneInsets laneInsets(int leftSteps, int rightSteps, double availableWidth) {
  const double left = leftSteps * kLaneStep;
  const double right = rightSteps * kLaneStep;
  const double total = left + right;
  double scale = 1;
  if (total > 0) {
    const double slack = availableWidth - kLaneContentWidth;
    scale = std::min(1.0, (slack > 0 ? slack : 0.0) / total);
  }
  return {left * scale, right * scale, scale};
}

bool stemReachesRow(int stemInsetSteps, int rowInsetSteps, double wrapScale) {
  return (rowInsetSteps - stemInsetSteps) * kLaneStep * wrapScale < kStemBodyReach;
}

Corners stretchCardCorners(HistoryCardRole role, bool isOpen, std::optional<HistoryCardSide> wrapSide) {
  Corners corners;
  if (role == HistoryCardRole::head && !isOpen && wrapSide) {
    (*wrapSide == HistoryCardSide::right ? corners.bottomRight : corners.bottomLeft) = 0;
  }
  return corners;
}

Corners stretchTailCorners(std::optional<HistoryCardSide> wrapSide) {
  Corners corners;
  if (wrapSide) (*wrapSide == HistoryCardSide::right ? corners.topRight : corners.topLeft) = 0;
  return corners;
}

double stemFilletRadius(double height, const StemJunctions& junctions) {
  const int count = (junctions.head ? 1 : 0) + (junctions.tail ? 1 : 0);
  if (count == 0) return 0;
  return std::min(height / count, kStemJunctionHeight);
}

namespace {

// A path under construction that remembers where it stands.
class PathBuilder {
 public:
  void move(PointF to) {
    steps_.push_back({PathStep::Kind::move, {}, {}, to});
    at_ = to;
  }
  void line(PointF to) {
    steps_.push_back({PathStep::Kind::line, {}, {}, to});
    at_ = to;
  }
  void close() { steps_.push_back({PathStep::Kind::close, {}, {}, {}}); }

  // A circular arc of radius r tangent to the line from here into `corner`
  // and to the line from `corner` towards `toward`, reached by a straight
  // run to its first tangent point.
  void fillet(PointF corner, PointF toward, double r) {
    const double ax = at_.x - corner.x, ay = at_.y - corner.y;
    const double bx = toward.x - corner.x, by = toward.y - corner.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (r <= 0 || la == 0 || lb == 0) {
      line(corner);
      return;
    }
    const PointF u1{ax / la, ay / la};
    const PointF u2{bx / lb, by / lb};
    const double cosTheta = std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    if (theta <= 1e-9 || theta >= M_PI - 1e-9) {
      line(corner);
      return;
    }
    const double reach = r / std::tan(theta / 2);
    const PointF t1{corner.x + u1.x * reach, corner.y + u1.y * reach};
    const PointF t2{corner.x + u2.x * reach, corner.y + u2.y * reach};
    // The arc sweeps π − θ; one cubic with handles along the tangents.
    const double sweep = M_PI - theta;
    const double handle = 4.0 / 3.0 * std::tan(sweep / 4) * r;
    line(t1);
    steps_.push_back({PathStep::Kind::cubic,
                      {t1.x - u1.x * handle, t1.y - u1.y * handle},
                      {t2.x - u2.x * handle, t2.y - u2.y * handle},
                      t2});
    at_ = t2;
  }

  std::vector<PathStep> take() { return std::move(steps_); }

 private:
  std::vector<PathStep> steps_;
  PointF at_;
};

}  // namespace

std::vector<PathStep> stemPath(StemPart part, const StemJunctions& junctions, double width, double height) {
  const double h = height;
  const double xo = width - 0.5;
  const double xi = width - 8.5;
  const double r = stemFilletRadius(h, junctions);
  const double yt = junctions.head ? -1 : 0;
  const double yb = junctions.tail ? h + 1 : h;

  PathBuilder path;
  if (part == StemPart::fill) {
    path.move({xo, yt});
    path.line({xo, yb});
    if (junctions.tail) {
      path.line({xi - r, h + 1});
      path.line({xi - r, h + 0.5});
      path.fillet({xi, h + 0.5}, {xi, -0.5}, r);
    } else {
      path.line({xi, h});
    }
    if (junctions.head) {
      path.fillet({xi, -0.5}, {xi - r, -0.5}, r);
      path.line({xi - r, -1});
    } else {
      path.line({xi, 0});
    }
    path.close();
  } else {
    if (junctions.head) {
      path.move({xi - r, -0.5});
      path.fillet({xi, -0.5}, {xi, h + 0.5}, r);
    } else {
      path.move({xi, 0});
    }
    if (junctions.tail) {
      path.fillet({xi, h + 0.5}, {xi - r, h + 0.5}, r);
    } else {
      path.line({xi, h});
    }
    path.move({xo, yt});
    path.line({xo, yb});
  }
  std::vector<PathStep> steps = path.take();
  if (junctions.side == HistoryCardSide::left) {
    auto mirror = [width](PointF& p) { p.x = width - p.x; };
    for (PathStep& step : steps) {
      mirror(step.to);
      mirror(step.c1);
      mirror(step.c2);
    }
  }
  return steps;
}

}  // namespace orlune::history_card_geometry
