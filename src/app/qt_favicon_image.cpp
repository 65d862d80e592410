#include "app/qt_favicon_image.h"

#include <QImageReader>
#include <QString>

namespace orlune {

bool QtFaviconImage::sameImageAs(const FaviconImage& other) const {
  const auto* decoded = dynamic_cast<const QtFaviconImage*>(&other);
  return decoded != nullptr && decoded->image_ == image_;
}

FaviconStore::ImageLoader makeQtFaviconLoader() {
  QImageReader::setAllocationLimit(kImageAllocationLimitMiB);
  return [](const std::filesystem::path& path) -> std::shared_ptr<const FaviconImage> {
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    return std::make_shared<QtFaviconImage>(std::move(image));
  };
}

}  // namespace orlune
