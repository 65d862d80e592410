#pragma once

#include <QPixmap>
#include <QPixmapCache>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace orlune {

// A widget's last picture, kept in the application's picture cache (which
// bounds what all widgets keep) with the size, pixel ratio and look it was
// drawn for: a widget that paints again unchanged copies it instead of
// drawing again. Main thread only; the picture goes with its keeper.
class KeptPicture {
 public:
  KeptPicture() = default;
  KeptPicture(const KeptPicture&) = delete;
  KeptPicture& operator=(const KeptPicture&) = delete;
  ~KeptPicture() { forget(); }

  // The picture kept for this size, ratio and look (a caller's own small
  // number, as hover or focus), if the cache still holds it.
  std::optional<QPixmap> find(QSize size, qreal ratio, std::uint32_t look = 0) const;
  // Draws a new transparent picture of `size` at `ratio` with `paint`
  // (antialiased), keeps it in place of the last one, and returns it.
  QPixmap draw(QSize size, qreal ratio, const std::function<void(QPainter&)>& paint, std::uint32_t look = 0);
  // The kept picture goes: the next find finds nothing.
  void forget();

 private:
  QPixmapCache::Key key_;
  QSize size_;
  qreal ratio_ = 0;
  std::uint32_t look_ = 0;
};

}  // namespace orlune
