#include "ui/components/views/kept_picture.h"

#include <QPainter>

namespace orlune {

std::optional<QPixmap> KeptPicture::find(QSize size, qreal ratio, std::uint32_t look) const {
  if (size != size_ || ratio != ratio_ || look != look_) return std::nullopt;
  QPixmap picture;
  if (!QPixmapCache::find(key_, &picture)) return std::nullopt;
  return picture;
}

QPixmap KeptPicture::draw(QSize size, qreal ratio, const std::function<void(QPainter&)>& paint,
                          std::uint32_t look) {
  QPixmap picture(size * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
  }
  forget();
  key_ = QPixmapCache::insert(picture);
  size_ = size;
  ratio_ = ratio;
  look_ = look;
  return picture;
}

void KeptPicture::forget() {
  QPixmapCache::remove(key_);
  key_ = {};
}

}  // namespace orlune
