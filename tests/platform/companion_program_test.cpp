#include "platform/companion_program.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

void touch(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
}

TEST(CompanionProgramTest, BesideTheProgramInABuildFolderElseInTheInstalledLibexecFolder) {
  testing::TempDir root;
  const auto app = root / "usr/bin/orlune";
  touch(app);
  // Not there at all: the path beside the program, which fails to start clearly.
  EXPECT_EQ(companionProgram(app, "orlune-calendar-reader"), root / "usr/bin/orlune-calendar-reader");

  touch(root / "usr/libexec/orlune/orlune-calendar-reader");
  EXPECT_EQ(companionProgram(app, "orlune-calendar-reader"),
            root / "usr/libexec/orlune/orlune-calendar-reader");

  touch(root / "usr/bin/orlune-calendar-reader");
  EXPECT_EQ(companionProgram(app, "orlune-calendar-reader"), root / "usr/bin/orlune-calendar-reader");
}

}  // namespace
}  // namespace orlune
