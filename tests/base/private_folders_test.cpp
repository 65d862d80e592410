#include "base/private_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The usual umask of a desktop session, for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(PrivateFoldersTest, EveryFolderMadeIsTheOwnersAloneAndExistingOnesKeepTheirMode) {
  const Umask desktop(022);
  testing::TempDir dir;
  fs::create_directory(dir / "shared");
  fs::permissions(dir / "shared", fs::perms(0755), fs::perm_options::replace);

  const fs::path deep = dir / "shared" / "Orlune" / "AppIcons" / "more";
  std::error_code error;
  ASSERT_TRUE(createPrivateFolders(deep, error)) << error.message();
  EXPECT_EQ(modeOf(dir / "shared"), 0755u);
  for (const fs::path& made : {dir / "shared" / "Orlune", dir / "shared" / "Orlune" / "AppIcons", deep})
    EXPECT_EQ(modeOf(made), 0700u) << made;

  // Again: nothing changes, and a folder the user opened up stays open.
  fs::permissions(deep, fs::perms(0750), fs::perm_options::replace);
  EXPECT_TRUE(createPrivateFolders(deep, error));
  EXPECT_EQ(modeOf(deep), 0750u);

  // A stricter umask still gives the owner the folder.
  {
    const Umask strict(0277);
    ASSERT_TRUE(createPrivateFolders(dir / "strict", error));
    EXPECT_EQ(modeOf(dir / "strict"), 0700u);
  }
}

TEST(PrivateFoldersTest, AFileInTheWayIsAnErrorAndTheThrowingFormSaysWhere) {
  testing::TempDir dir;
  std::ofstream(dir / "file") << "x";
  std::error_code error;
  EXPECT_FALSE(createPrivateFolders(dir / "file" / "below", error));
  EXPECT_EQ(error, std::errc::not_a_directory);
  EXPECT_FALSE(createPrivateFolders(dir / "file", error));
  EXPECT_FALSE(createPrivateFolders(fs::path(), error));
  try {
    createPrivateFolders(dir / "file" / "below");
    ADD_FAILURE() << "no error thrown";
  } catch (const fs::filesystem_error& thrown) {
    EXPECT_EQ(thrown.path1(), dir / "file" / "below");
  }
}

}  // namespace
}  // namespace orlune
