#pragma once

#include <QImage>
#include <filesystem>
#include <memory>

#include "model/sites/favicon_store.h"

namespace orlune {

// A site icon as Qt decoded it.
class QtFaviconImage final : public FaviconImage {
 public:
  explicit QtFaviconImage(QImage image) : image_(std::move(image)) {}
  const QImage& image() const { return image_; }
  bool sameImageAs(const FaviconImage& other) const override;

 private:
  QImage image_;
};

// Decoding one image may take at most this much memory; a file that
// declares a larger picture is refused before anything is allocated.
inline constexpr int kImageAllocationLimitMiB = 32;

// The favicon store's image loader: decodes the file with QImageReader
// (safe off the main thread). Nothing for a missing file, a file that is
// no image Qt reads, or one over the allocation limit. Making the loader
// sets that limit for every image reader of the process.
FaviconStore::ImageLoader makeQtFaviconLoader();

}  // namespace orlune
