#include "platform/application_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/x11_workspace.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

TEST(FlatpakApplicationIDTest, ReadsTheScopeName) {
  EXPECT_EQ(flatpakApplicationID("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                 "app-flatpak-org.mozilla.firefox-12345.scope\n"),
            "org.mozilla.firefox");
  EXPECT_EQ(flatpakApplicationID("0::/user.slice/app-flatpak-us.zoom.Zoom-9.scope/sub\n"), "us.zoom.Zoom");
  EXPECT_EQ(flatpakApplicationID("0::/user.slice/user-1000.slice/session-2.scope\n"), std::nullopt);
  EXPECT_EQ(flatpakApplicationID("0::/app-flatpak--1.scope"), std::nullopt);
}

class ApplicationIdentityTest : public ::testing::Test {
 protected:
  ApplicationIdentityTest() {
    fs::create_directories(dir / "user/applications");
    fs::create_directories(dir / "system/applications/kde");
    write("user/applications/google-chrome.desktop",
          "[Desktop Entry]\nType=Application\nName=Google Chrome\nIcon=google-chrome\n");
    write("system/applications/google-chrome.desktop", "[Desktop Entry]\nType=Application\nName=Shadowed\n");
    write("system/applications/org.gnome.TextEditor.desktop",
          "[Desktop Entry]\nType=Application\nName=Text Editor\nName[fr]=\xC3\x89"
          "diteur\n");
    write("system/applications/kde/kate.desktop",
          "[Desktop Entry]\nType=Application\nName=Kate\nStartupWMClass=kate-editor\n");
    write("system/applications/hidden.desktop",
          "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\n");
    // A fake process folder with a Flatpak control group and an executable link.
    fs::create_directories(dir / "proc/4242");
    std::ofstream(dir / "proc/4242/cgroup") << "0::/app.slice/app-flatpak-org.gnome.TextEditor-7.scope\n";
    fs::create_directories(dir / "proc/77");
    fs::create_symlink("/opt/tool/bin/tool", dir / "proc/77/exe");
  }
  void write(const char* path, const char* text) { std::ofstream(dir / path) << text; }
  ApplicationIdentityResolver resolver() const {
    return ApplicationIdentityResolver({dir / "user/applications", dir / "system/applications"}, "fr_FR");
  }
  testing::TempDir dir;
};

TEST_F(ApplicationIdentityTest, NamesTheApplicationByTheFirstRuleThatHolds) {
  const auto r = resolver();
  const struct {
    const char* name;
    WindowApplicationHints hints;
    const char* bundleID;
    const char* display;
  } cases[] = {
      {"toolkit's desktop id, aliased to the table id",
       {std::nullopt, "google-chrome", "", "x", "y"},
       "com.google.Chrome",
       "Google Chrome"},
      {"KDE desktop file path",
       {std::nullopt, "", "/usr/share/applications/kde-kate.desktop", "", ""},
       "kde-kate",
       "Kate"},
      {"Flatpak id of the process",
       {4242, "", "", "gnome-text-editor", "Gnome-text-editor"},
       "org.gnome.TextEditor",
       "\xC3\x89"
       "diteur"},
      {"StartupWMClass, letter case ignored",
       {std::nullopt, "", "", "kate", "Kate-Editor"},
       "kde-kate",
       "Kate"},
      {"desktop id equal to WM_CLASS",
       {std::nullopt, "", "", "google-chrome", "Google-chrome"},
       "com.google.Chrome",
       "Google Chrome"},
      {"not installed: WM_CLASS", {std::nullopt, "", "", "zoom", "zoom"}, "us.zoom.xos", "zoom"},
      {"hidden entries do not count", {std::nullopt, "hidden", "", "", ""}, "hidden", "hidden"},
      {"nothing but the executable", {77, "", "", "", ""}, "tool", "tool"},
  };
  for (const auto& c : cases) {
    const auto identity = r.resolve(c.hints, dir / "proc");
    ASSERT_TRUE(identity) << c.name;
    EXPECT_EQ(identity->bundleID, c.bundleID) << c.name;
    EXPECT_EQ(identity->name, c.display) << c.name;
  }
  EXPECT_EQ(r.resolve({}, dir / "proc"), std::nullopt);
  EXPECT_EQ(r.resolve({77, "", "", "", ""}, dir / "proc")->path, "/opt/tool/bin/tool");
  EXPECT_EQ(r.resolve({std::nullopt, "google-chrome", "", "", ""})->path,
            (dir / "user/applications/google-chrome.desktop").string());
  EXPECT_EQ(r.resolve({std::nullopt, "google-chrome", "", "", ""})->icon, "google-chrome");
}

TEST_F(ApplicationIdentityTest, ThemeIconsAreFoundAsPngFilesOnly) {
  fs::create_directories(dir / "share/icons/hicolor/48x48/apps");
  fs::create_directories(dir / "share/icons/hicolor/256x256/apps");
  fs::create_directories(dir / "share/pixmaps");
  std::ofstream(dir / "share/icons/hicolor/48x48/apps/notes.png") << "small";
  std::ofstream(dir / "share/icons/hicolor/256x256/apps/notes.png") << "large";
  std::ofstream(dir / "share/pixmaps/legacy.png") << "old";
  const std::vector<fs::path> data = {dir / "share"};
  EXPECT_EQ(findThemeIconPng("notes", data), dir / "share/icons/hicolor/256x256/apps/notes.png");
  EXPECT_EQ(findThemeIconPng("legacy", data), dir / "share/pixmaps/legacy.png");
  EXPECT_EQ(findThemeIconPng((dir / "share/pixmaps/legacy.png").string(), data),
            dir / "share/pixmaps/legacy.png");
  EXPECT_EQ(findThemeIconPng("../pixmaps/legacy", data), std::nullopt);
  EXPECT_EQ(findThemeIconPng("missing", data), std::nullopt);
  EXPECT_EQ(findThemeIconPng("", data), std::nullopt);
}

}  // namespace
}  // namespace orlune
