#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <cstddef>
#include <unordered_map>

namespace orlune {

// Soft shadows of rounded cards, painted by the card's parent from one
// blurred picture per (corner radius, blur radius, colour, pixel ratio),
// stretched as nine slices to any card size: the blur runs once, never per
// card or per paint. Main thread only.
class SurfaceShadowCache {
 public:
  // Paints the shadow of a card occupying `card` (in the painter's
  // coordinates), moved by `offset`, blurred by `blurRadius` (the blur's
  // reach, twice its standard deviation).
  void paint(QPainter& painter, const QRectF& card, const QColor& colour, qreal cornerRadius,
             qreal blurRadius, QPointF offset);

  // How many blurred pictures have been made (for tests and benchmarks).
  std::size_t picturesMade() const { return made_; }

  // How far past the card's edge the painted shadow reaches (before the
  // offset).
  static int margin(qreal blurRadius);

 private:
  struct Key {
    int cornerTenths;
    int blurTenths;
    QRgb colour;
    int ratioPercent;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Slices {
    QPixmap picture;
    int border = 0;  // logical pixels of each side that are not stretched
  };

  const Slices& slices(qreal cornerRadius, qreal blurRadius, const QColor& colour, qreal ratio);

  std::unordered_map<Key, Slices, KeyHash> pictures_;
  std::size_t made_ = 0;
};

// Blurs the alpha of an ARGB32 premultiplied picture in place with three
// box passes that approximate a Gaussian of the given standard deviation
// (in pixels).
void blurAlpha(QImage& image, qreal sigma);

}  // namespace orlune
