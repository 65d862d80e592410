#include "ui/components/views/surface_shadow_cache.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ui/components/continuous_corners.h"
#include "ui/components/views/qt_paths.h"

namespace orlune {

namespace {

// Box widths whose three successive passes approximate a Gaussian of
// standard deviation sigma.
std::array<int, 3> shadowBoxSizes(double sigma) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4.0 * lower - 4);
  const int lowerCount = static_cast<int>(std::lround(m));
  std::array<int, 3> sizes{};
  for (int i = 0; i < 3; ++i) sizes[static_cast<std::size_t>(i)] = i < lowerCount ? lower : upper;
  return sizes;
}

// One box pass of half-width `radius` along rows (stride 1) or columns.
void shadowBoxPass(std::vector<float>& from, std::vector<float>& to, int width, int height, int radius,
                   bool horizontal) {
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  const int step = horizontal ? 1 : width;
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    const int base = horizontal ? line * width : line;
    const auto at = [&](int i) {
      return from[static_cast<std::size_t>(base + std::clamp(i, 0, length - 1) * step)];
    };
    float sum = 0;
    for (int i = -radius - 1; i < radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      sum += at(i + radius) - at(i - radius - 1);
      to[static_cast<std::size_t>(base + i * step)] = sum * scale;
    }
  }
}

}  // namespace

void blurAlpha(QImage& image, qreal sigma) {
  if (sigma <= 0 || image.isNull()) return;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = image.width();
  const int height = image.height();
  std::vector<float> a(static_cast<std::size_t>(width) * height);
  std::vector<float> b(a.size());
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x)
      a[static_cast<std::size_t>(y * width + x)] = static_cast<float>(qAlpha(line[x]));
  }
  for (const int box : shadowBoxSizes(sigma)) {
    const int radius = (box - 1) / 2;
    shadowBoxPass(a, b, width, height, radius, true);
    shadowBoxPass(b, a, width, height, radius, false);
  }
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int alpha =
          std::clamp(static_cast<int>(std::lround(a[static_cast<std::size_t>(y * width + x)])), 0, 255);
      line[x] = qRgba(0, 0, 0, alpha);
    }
  }
}

int SurfaceShadowCache::margin(qreal blurRadius) {
  // Three standard deviations of a blur whose reach is two.
  return static_cast<int>(std::ceil(std::max<qreal>(blurRadius, 0) * 1.5)) + 1;
}

std::size_t SurfaceShadowCache::KeyHash::operator()(const Key& key) const {
  std::size_t seed = static_cast<std::size_t>(key.cornerTenths);
  seed = seed * 1000003u ^ static_cast<std::size_t>(key.blurTenths);
  seed = seed * 1000003u ^ static_cast<std::size_t>(key.colour);
  return seed * 1000003u ^ static_cast<std::size_t>(key.ratioPercent);
}

const SurfaceShadowCache::Slices& SurfaceShadowCache::slices(qreal cornerRadius, qreal blurRadius,
                                                             const QColor& colour, qreal ratio) {
  const Key key{static_cast<int>(std::lround(cornerRadius * 10)),
                static_cast<int>(std::lround(blurRadius * 10)), colour.rgba(),
                static_cast<int>(std::lround(ratio * 100))};
  if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
  // A card just large enough for its corners plus one stretchable pixel,
  // with room for the blur on every side.
  const int corner = static_cast<int>(std::ceil(kContinuousCornerReach * cornerRadius));
  const int border = margin(blurRadius) + corner;
  const int side = 2 * border + 1;
  QImage image(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    const qreal m = margin(blurRadius);
    painter.fillPath(continuousRoundedRectPath(QRectF(m, m, side - 2 * m, side - 2 * m), cornerRadius),
                     QColor(0, 0, 0));
  }
  blurAlpha(image, blurRadius / 2 * ratio);
  {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
  }
  image.setDevicePixelRatio(ratio);
  ++made_;
  Slices made{QPixmap::fromImage(std::move(image)), border};
  return pictures_.emplace(key, std::move(made)).first->second;
}

void SurfaceShadowCache::paint(QPainter& painter, const QRectF& card, const QColor& colour,
                               qreal cornerRadius, qreal blurRadius, QPointF offset) {
  if (card.isEmpty() || colour.alpha() == 0) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const Slices& s = slices(cornerRadius, blurRadius, colour, ratio);
  const qreal m = margin(blurRadius);
  const QRectF target = card.translated(offset).adjusted(-m, -m, m, m);
  // A card smaller than its two corners takes what fits of each slice.
  const qreal border = std::min({static_cast<qreal>(s.border), target.width() / 2, target.height() / 2});
  // Target columns and rows, and the picture's (in its own pixels).
  const qreal tx[] = {target.left(), target.left() + border, target.right() - border, target.right()};
  const qreal ty[] = {target.top(), target.top() + border, target.bottom() - border, target.bottom()};
  const qreal size = s.picture.width();
  const qreal b = border * ratio;
  const qreal sx[] = {0, b, size - b, size};
  const qreal sy[] = {0, b, size - b, size};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF to(QPointF(tx[column], ty[row]), QPointF(tx[column + 1], ty[row + 1]));
      const QRectF from(QPointF(sx[column], sy[row]), QPointF(sx[column + 1], sy[row + 1]));
      if (to.isEmpty() || from.isEmpty()) continue;
      painter.drawPixmap(to, s.picture, from);
    }
  }
}

}  // namespace orlune
