#pragma once

namespace orlune {

// Logical pixels, y growing downwards.
struct PointF {
  double x = 0;
  double y = 0;
  bool operator==(const PointF&) const = default;
};

struct RectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const RectF&) const = default;

  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return !(width > 0) || !(height > 0); }
  // The rectangle moved in by `d` on every side.
  RectF inset(double d) const { return {x + d, y + d, width - 2 * d, height - 2 * d}; }
};

}  // namespace orlune
