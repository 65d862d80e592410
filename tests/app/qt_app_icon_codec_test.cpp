#include "app/qt_app_icon_codec.h"

#include <gtest/gtest.h>

#include "capture/app_icon_cache.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

TEST(QtAppIconCodecTest, PixelsSurviveAPngRoundTrip) {
  QtAppIconCodec codec;
  const AppIconImage image{
      3, 2, {0xFF000000, 0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0x00000000, 0xFFFFFFFF}, {}};
  const auto png = codec.encodePng(image);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->substr(1, 3), "PNG");
  const auto back = codec.decodePng(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->argb, image.argb);

  EXPECT_EQ(codec.encodePng(AppIconImage{2, 2, {1, 2, 3}, {}}), std::nullopt);
  EXPECT_EQ(codec.decodePng("not a png"), std::nullopt);
}

TEST(QtAppIconCodecTest, TheCacheStoresRealPngFiles) {
  testing::TempDir dir;
  QtAppIconCodec codec;
  AppIconCache cache(dir / "AppIcons", codec);
  const auto file = cache.ensureIcon(AppIconImage{1, 1, {0xFF336699}, {}}, "org.example.App");
  ASSERT_TRUE(file);
  AppIconCache later(dir / "AppIcons", codec);
  const auto icon = later.icon("org.example.App");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->argb, std::vector<std::uint32_t>{0xFF336699});
}

}  // namespace
}  // namespace orlune
