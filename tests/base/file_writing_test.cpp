#include "base/file_writing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/bounded_file.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

int permissionBits(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

TEST(FileWritingTest, ReplacesTheContentWithTheGivenModeAndLeavesNoTemporaryBehind) {
  testing::TempDir dir;
  const auto file = dir / "settings.json";
  ASSERT_TRUE(writeFileAtomically(file, "first, and longer", 0600));
  ASSERT_TRUE(writeFileAtomically(file, "second", 0644));
  EXPECT_EQ(readFileAtMost(file, 100), "second");
  EXPECT_EQ(permissionBits(file), 0644);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FileWritingTest, ALinkAtTheNameIsReplacedNotFollowed) {
  testing::TempDir dir;
  const auto outside = dir / "outside.txt";
  ASSERT_TRUE(writeFileAtomically(outside, "kept", 0600));
  const auto file = dir / "icon.png";
  fs::create_symlink(outside, file);
  ASSERT_TRUE(writeFileAtomically(file, "new", 0600));
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(readFileAtMost(file, 100), "new");
  EXPECT_EQ(readFileAtMost(outside, 100), "kept");
}

TEST(FileWritingTest, AMissingFolderIsAFailureNotAnException) {
  testing::TempDir dir;
  EXPECT_FALSE(writeFileAtomically(dir / "missing" / "file", "bytes", 0600));
}

TEST(FileWritingTest, ANewFileIsCreatedWithItsModeAndNoTemporaryBehind) {
  testing::TempDir dir;
  const auto file = dir / "hold.ics";
  ASSERT_TRUE(writeNewFileAtomically(file, "event", 0600));
  EXPECT_EQ(readFileAtMost(file, 100), "event");
  EXPECT_EQ(permissionBits(file), 0600);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FileWritingTest, ANewFileNeverReplacesWhatIsAtItsNameAndLeavesNothingBehind) {
  testing::TempDir dir;
  const auto outside = dir / "outside.txt";
  ASSERT_TRUE(writeFileAtomically(outside, "kept", 0600));
  const auto existing = dir / "existing.ics";
  ASSERT_TRUE(writeFileAtomically(existing, "old", 0600));
  const auto link = dir / "link.ics";
  fs::create_symlink(outside, link);
  const auto folder = dir / "folder.ics";
  fs::create_directory(folder);

  EXPECT_FALSE(writeNewFileAtomically(existing, "new", 0600));
  EXPECT_FALSE(writeNewFileAtomically(link, "new", 0600));
  EXPECT_FALSE(writeNewFileAtomically(folder, "new", 0600));
  EXPECT_FALSE(writeNewFileAtomically(dir / "missing" / "file.ics", "new", 0600));

  EXPECT_EQ(readFileAtMost(existing, 100), "old");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFileAtMost(outside, 100), "kept");
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace orlune
