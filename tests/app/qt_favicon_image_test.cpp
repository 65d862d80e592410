#include "app/qt_favicon_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

// A BMP header declaring width × height pixels of 32 bits, without pixels.
std::string bmpHeaderOnly(std::int32_t width, std::int32_t height) {
  std::string bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  bytes += "BM";
  put(54 + 4u * 16, 4);  // file size as declared (never checked against the truth)
  put(0, 4);
  put(54, 4);  // pixel data offset
  put(40, 4);  // info header size
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);   // planes
  put(32, 2);  // bits per pixel
  put(0, 4);   // no compression
  put(0, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  bytes += std::string(4 * 16, '\x7f');
  return bytes;
}

TEST(QtFaviconImageTest, DecodesImagesAndRefusesEverythingElse) {
  testing::TempDir dir;
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString((dir / "icon.png").string()), "PNG"));
  std::ofstream(dir / "text.png") << "not an image";
  std::ofstream(dir / "small.bmp", std::ios::binary) << bmpHeaderOnly(4, 4);
  // 4000 × 4000 × 4 bytes: 61 MiB, over the limit though Qt's default (256 MiB) allows it.
  std::ofstream(dir / "huge.bmp", std::ios::binary) << bmpHeaderOnly(4000, 4000);

  const auto load = makeQtFaviconLoader();
  EXPECT_EQ(QImageReader::allocationLimit(), kImageAllocationLimitMiB);
  const auto icon = load(dir / "icon.png");
  ASSERT_NE(icon, nullptr);
  const auto& decoded = dynamic_cast<const QtFaviconImage&>(*icon);
  EXPECT_EQ(decoded.image().size(), QSize(16, 16));
  EXPECT_TRUE(icon->sameImageAs(*load(dir / "icon.png")));
  ASSERT_NE(load(dir / "small.bmp"), nullptr);
  EXPECT_FALSE(icon->sameImageAs(*load(dir / "small.bmp")));

  EXPECT_EQ(load(dir / "missing.png"), nullptr);
  EXPECT_EQ(load(dir / "text.png"), nullptr);
  EXPECT_EQ(load(dir / "huge.bmp"), nullptr);
}

}  // namespace
}  // namespace orlune
