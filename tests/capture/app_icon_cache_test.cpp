#include "capture/app_icon_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "base/bounded_file.h"
#include "base/serial_executor.h"
#include "capture/fake_desktop.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

AppIconImage pixels(std::uint32_t colour) {
  return AppIconImage{.width = 2, .height = 1, .argb = {colour, colour}};
}

TEST(AppIconFileNameTest, EscapesEverythingButLettersDigitsHyphenAndDot) {
  const struct {
    const char* bundleID;
    const char* file;
  } cases[] = {
      {"com.google.Chrome", "com.google.Chrome.png"},
      {"my app", "my_20app.png"},
      {"my_app", "my_5Fapp.png"},
      {"../../etc/passwd", ".._2F.._2Fetc_2Fpasswd.png"},
      {"caf\xC3\xA9", "caf_E9.png"},
      {"\xF0\x9F\x98\x80", "_1F600.png"},
      {"a\nb", "a_Ab.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(iconFileName(c.bundleID), c.file) << c.bundleID;
  // One-to-one: the escape character itself is escaped.
  EXPECT_NE(iconFileName("a_20b"), iconFileName("a b"));
}

class AppIconCacheTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  FakeAppIconCodec codec;
  fs::path folder = dir.path() / "data" / "AppIcons";
};

TEST_F(AppIconCacheTest, WritesOnceAndCountsArrivals) {
  AppIconCache cache(folder, codec);
  std::vector<std::int64_t> seen;
  cache.observeIconsArrived([&](std::int64_t count) { seen.push_back(count); });

  const auto file = cache.ensureIcon(pixels(0xFF112233), "org.example.App");
  ASSERT_EQ(file, folder / "org.example.App.png");
  EXPECT_TRUE(fs::is_regular_file(*file));
  EXPECT_EQ(cache.iconsArrived(), 1);
  EXPECT_EQ(seen, std::vector<std::int64_t>{1});
  ASSERT_TRUE(cache.icon("org.example.App"));
  EXPECT_EQ(cache.icon("org.example.App")->argb, pixels(0xFF112233).argb);

  // Already there: nothing written, nothing counted.
  const auto before = readFileAtMost(*file, 1 << 20);
  EXPECT_EQ(cache.ensureIcon(pixels(0xFFFFFFFF), "org.example.App"), file);
  EXPECT_EQ(readFileAtMost(*file, 1 << 20), before);
  EXPECT_EQ(cache.iconsArrived(), 1);
  EXPECT_EQ(seen.size(), 1u);
}

// With a file writer the caller never waits for the disk: the icon is there
// at once, its folder and file are made on the writer, and a later cache
// reads the file as written.
TEST_F(AppIconCacheTest, WithAFileWriterTheFileIsWrittenThereAndTheIconIsThereAtOnce) {
  SerialExecutor writer("icon files");
  std::promise<void> release;
  writer.post([held = release.get_future().share()] { held.wait(); });
  AppIconCache cache(folder, codec, &writer);
  std::vector<std::int64_t> seen;
  cache.observeIconsArrived([&](std::int64_t count) { seen.push_back(count); });

  EXPECT_EQ(cache.ensureIcon(pixels(0xFF445566), "org.example.App"), folder / "org.example.App.png");
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_TRUE(cache.icon("org.example.App"));
  EXPECT_EQ(cache.icon("org.example.App")->argb, pixels(0xFF445566).argb);
  EXPECT_EQ(seen, std::vector<std::int64_t>{1});
  // Asked again while the file is still queued: nothing more is written.
  EXPECT_EQ(cache.ensureIcon(pixels(0xFFFFFFFF), "org.example.App"), folder / "org.example.App.png");
  EXPECT_EQ(cache.iconsArrived(), 1);

  release.set_value();
  writer.submit([] {}).wait();
  ASSERT_TRUE(fs::is_regular_file(folder / "org.example.App.png"));
  AppIconCache later(folder, codec);
  ASSERT_TRUE(later.icon("org.example.App"));
  EXPECT_EQ(later.icon("org.example.App")->argb, pixels(0xFF445566).argb);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(AppIconCacheTest, TheFolderItMakesIsTheOwnersAlone) {
  const mode_t old = ::umask(022);
  AppIconCache cache(folder, codec);
  const auto file = cache.ensureIcon(pixels(0xFF112233), "org.example.App");
  ::umask(old);
  ASSERT_TRUE(file);
  for (const fs::path& made : {folder.parent_path(), folder}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
}

TEST_F(AppIconCacheTest, AFileFromAnEarlierRunIsReadAndNeverReplaced) {
  {
    AppIconCache first(folder, codec);
    ASSERT_TRUE(first.ensureIcon(pixels(1), "a b"));
  }
  AppIconCache cache(folder, codec);
  const auto icon = cache.icon("a b");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->argb, pixels(1).argb);
  EXPECT_EQ(cache.ensureIcon(pixels(2), "a b"), folder / "a_20b.png");
  EXPECT_EQ(cache.iconsArrived(), 0);
  EXPECT_EQ(codec.encodeCalls, 1);
}

TEST_F(AppIconCacheTest, PngBytesAreStoredAsTheyAre) {
  AppIconCache cache(folder, codec);
  const std::string png = *codec.encodePng(pixels(7));
  const auto file = cache.ensureIcon(AppIconImage{.png = png}, "themed");
  ASSERT_TRUE(file);
  EXPECT_EQ(readFileAtMost(*file, 1 << 20), png);
  EXPECT_EQ(cache.icon("themed")->argb, pixels(7).argb);
  // Bytes that are no image are refused.
  EXPECT_EQ(cache.ensureIcon(AppIconImage{.png = "not a png"}, "broken"), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "broken.png"));
}

TEST_F(AppIconCacheTest, FailuresStoreNothing) {
  AppIconCache cache(folder, codec);
  EXPECT_EQ(cache.ensureIcon(pixels(1), ""), std::nullopt);
  EXPECT_EQ(cache.ensureIcon(AppIconImage{}, "empty"), std::nullopt);  // nothing to encode
  EXPECT_EQ(cache.icon("empty"), nullptr);

  // The folder cannot be made: a file stands where it belongs.
  fs::create_directories(folder.parent_path());
  std::ofstream(folder) << "x";
  EXPECT_EQ(cache.ensureIcon(pixels(1), "org.example.App"), std::nullopt);
  EXPECT_EQ(cache.icon("org.example.App"), nullptr);
  EXPECT_EQ(cache.iconsArrived(), 0);
}

TEST_F(AppIconCacheTest, UnreadableFilesAndEmptyIdentifiersGiveNoIcon) {
  AppIconCache cache(folder, codec);
  EXPECT_EQ(cache.fileURL(""), std::nullopt);
  EXPECT_EQ(cache.icon(""), nullptr);
  EXPECT_EQ(cache.icon("missing"), nullptr);
  fs::create_directories(folder);
  std::ofstream(folder / "garbage.png") << "\x89PNG but not really";
  EXPECT_EQ(cache.icon("garbage"), nullptr);
  // A later good file is picked up (nothing negative is cached).
  std::ofstream(folder / "garbage.png", std::ios::trunc) << *codec.encodePng(pixels(3));
  EXPECT_TRUE(cache.icon("garbage"));
}

}  // namespace
}  // namespace orlune
