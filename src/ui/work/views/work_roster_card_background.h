#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <optional>

class QPainter;

namespace orlune {

// A roster card's rounded background: its fill, the wash under the pointer,
// the hairline inside its edge and the focus ring. Filling and stroking the
// antialiased rounded shape at every paint costs more than all the card's
// texts, so the background is drawn from a small picture of the shape
// (corners, and a stretch of each edge laid along the card's edges) made
// once per look and device pixel ratio; the middle is a plain fill. A card too small for the picture's
// corners is drawn directly. Main thread only.
class WorkRosterCardBackground {
 public:
  // The corner radius of the card's shape.
  static constexpr double kRadius = 17;

  struct Look {
    QColor fill;
    std::optional<QColor> wash;  // under the pointer
    QColor hairline;
    std::optional<QColor> ring;  // while focused

    bool operator==(const Look&) const = default;
  };

  void paint(QPainter& painter, const QRect& bounds, const Look& look, qreal devicePixelRatio);

  // The shape drawn directly, the way the picture is made.
  static void paintShape(QPainter& painter, const QRectF& bounds, const Look& look);

 private:
  void prepare(const Look& look, qreal devicePixelRatio);

  QPixmap picture_;
  Look look_;
  qreal ratio_ = 0;
};

}  // namespace orlune
