#include "platform/xdg_autostart_login_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/desktop_entry.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program file that can be started.
fs::path makeProgram(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(XdgAutostartLoginItemTest, RegistersAtomicallyAndReadsItsStatus) {
  testing::TempDir dir;
  const fs::path program = makeProgram(dir / "My Apps/or$lune \"x\" 100%/orlune");
  XdgAutostartLoginItem item(dir / "autostart", "app.orlune.Orlune", program);
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  item.registerLoginItem();
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  const fs::path file = dir / "autostart" / "app.orlune.Orlune.desktop";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // The Exec line gives back exactly the program's path as one argument.
  const auto entry = parseDesktopEntry(read(file));
  ASSERT_TRUE(entry && entry->exec);
  const auto arguments = splitExecArguments(*entry->exec);
  ASSERT_TRUE(arguments);
  const auto expanded = expandExecArguments(*arguments, ExecTarget{}, "Orlune", file.string());
  EXPECT_EQ(expanded, std::vector<std::string>{program.string()});
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "autostart")) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind

  std::ofstream(file, std::ios::app) << "Hidden=true\n";
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  item.unregisterLoginItem();
  EXPECT_FALSE(fs::exists(file));
  item.unregisterLoginItem();  // already gone: fine
}

TEST(XdgAutostartLoginItemTest, AnInstalledProgramIsStartedByItsCommand) {
  testing::TempDir dir;
  const fs::path bin = dir / "usr/bin";
  const fs::path program = makeProgram(bin / "orlune");
  XdgAutostartLoginItem item(dir / "autostart", "app.orlune.Orlune", program, "orlune", {bin});
  item.registerLoginItem();
  const auto entry = parseDesktopEntry(read(dir / "autostart" / "app.orlune.Orlune.desktop"));
  ASSERT_TRUE(entry && entry->exec);
  EXPECT_EQ(*entry->exec, "orlune");
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  // Found nowhere on the search path (the package was removed): off.
  XdgAutostartLoginItem elsewhere(dir / "autostart", "app.orlune.Orlune", program, "orlune", {dir / "none"});
  EXPECT_EQ(elsewhere.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartLoginItemTest, AnEntryWhoseProgramIsGoneIsOffAndIsWrittenAnewWhenTurnedOn) {
  testing::TempDir dir;
  const fs::path old = makeProgram(dir / "old build/bin/orlune");
  XdgAutostartLoginItem oldItem(dir / "autostart", "app.orlune.Orlune", old);
  oldItem.registerLoginItem();
  EXPECT_EQ(oldItem.status(), LoginItemStatus::enabled);
  fs::remove_all(dir / "old build");

  const fs::path current = makeProgram(dir / "new build/bin/orlune");
  XdgAutostartLoginItem item(dir / "autostart", "app.orlune.Orlune", current);
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  item.registerLoginItem();
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  const auto entry = parseDesktopEntry(read(dir / "autostart" / "app.orlune.Orlune.desktop"));
  ASSERT_TRUE(entry && entry->exec);
  EXPECT_NE(entry->exec->find("new build"), std::string::npos) << *entry->exec;
}

TEST(XdgAutostartLoginItemTest, UnknownOrUnquotableProgramIsNotFound) {
  testing::TempDir dir;
  XdgAutostartLoginItem unknown(dir / "autostart", "app.orlune.Orlune", std::nullopt);
  EXPECT_EQ(unknown.status(), LoginItemStatus::notFound);
  EXPECT_THROW(unknown.registerLoginItem(), LoginItemError);
  XdgAutostartLoginItem newline(dir / "autostart", "app.orlune.Orlune", fs::path("/opt/a\nExec=evil"));
  EXPECT_EQ(newline.status(), LoginItemStatus::notFound);
  EXPECT_THROW(newline.registerLoginItem(), LoginItemError);
  EXPECT_FALSE(fs::exists(dir / "autostart" / "app.orlune.Orlune.desktop"));
}

}  // namespace
}  // namespace orlune
