#include "app/qt_app_icon_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace orlune {

std::optional<std::string> QtAppIconCodec::encodePng(const AppIconImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096 ||
      image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return std::nullopt;
  }
  QImage pixels(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < image.width; ++x) {
      line[x] = image.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)];
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !pixels.save(&buffer, "PNG")) return std::nullopt;
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<AppIconImage> QtAppIconCodec::decodePng(std::string_view png) {
  QImage decoded;
  if (!decoded.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<qsizetype>(png.size()),
                            "PNG")) {
    return std::nullopt;
  }
  const QImage pixels = decoded.convertToFormat(QImage::Format_ARGB32);
  AppIconImage image;
  image.width = pixels.width();
  image.height = pixels.height();
  image.argb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    image.argb.insert(image.argb.end(), line, line + image.width);
  }
  return image;
}

}  // namespace orlune
