#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "platform/installed_applications.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntryTest, ReadsTheMainGroupOnly) {
  const auto entry = parseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
      "Name[sr@latin]=Uredjivac\nExec=gedit %U\nHidden=false\nNoDisplay=true\nX=\\sa\\\\b\n"
      "[Desktop Action new]\nName=New Window\nExec=evil\n");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->type, "Application");
  EXPECT_EQ(entry->exec, "gedit %U");
  EXPECT_TRUE(entry->noDisplay);
  EXPECT_EQ(entry->nameFor("de_AT"), "Texteditor");
  EXPECT_EQ(entry->nameFor("sr_RS@latin"), "Uredjivac");
  EXPECT_EQ(entry->nameFor("fr"), "Text Editor");
  EXPECT_FALSE(parseDesktopEntry("[Other]\nName=x\n"));
  EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nName=\xFF\n"));
  EXPECT_FALSE(parseDesktopEntry(std::string(kMaxDesktopEntryBytes + 1, 'a')));
}

TEST(DesktopEntryTest, ExecQuotingAndFieldCodes) {
  EXPECT_EQ(splitExecArguments(R"(app --x "a b" "q\"uote" "d\$ollar" plain)"),
            (std::vector<std::string>{"app", "--x", "a b", "q\"uote", "d$ollar", "plain"}));
  EXPECT_FALSE(splitExecArguments(R"(app "unterminated)"));
  EXPECT_FALSE(splitExecArguments("   "));

  const ExecTarget link{ExecTarget::Kind::link, "https://e.com/a b"};
  const ExecTarget file{ExecTarget::Kind::file, "/home/u/My File.txt"};
  const std::vector<std::string> withU = {"app", "--new", "%U", "%i", "%c", "x%%y", "pre%uend"};
  EXPECT_EQ(expandExecArguments(withU, link, "App", "/a.desktop"),
            (std::vector<std::string>{"app", "--new", "https://e.com/a b", "App", "x%y", "preend"}));
  // %f takes files only; a link cannot be given to it.
  EXPECT_FALSE(expandExecArguments({"app", "%f"}, link, "App", "/a.desktop"));
  EXPECT_EQ(expandExecArguments({"app", "%f", "%F"}, file, "App", "/a.desktop"),
            (std::vector<std::string>{"app", "/home/u/My File.txt"}));
  EXPECT_FALSE(expandExecArguments({"app"}, file, "App", "/a.desktop"));
  EXPECT_EQ(expandExecArguments({"app", "%U", "%k"}, ExecTarget{}, "App", "/a.desktop"),
            (std::vector<std::string>{"app", "/a.desktop"}));
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(InstalledApplicationsTest, FirstIdWinsAcrossFoldersAndHiddenHides) {
  testing::TempDir dir;
  const fs::path user = dir / "user/applications";
  const fs::path system = dir / "system/applications";
  write(user / "org.gnome.gedit.desktop", "[Desktop Entry]\nType=Application\nName=My Editor\nExec=gedit\n");
  write(system / "org.gnome.gedit.desktop",
        "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gedit\n");
  write(user / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
  write(system / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone Again\n");
  write(system / "kde/konsole.desktop", "[Desktop Entry]\nType=Application\nName=Konsole\n");
  write(system / "link.desktop", "[Desktop Entry]\nType=Link\nName=Web\n");
  write(system / "noname.desktop", "[Desktop Entry]\nType=Application\n");
  write(system / ".hidden/secret.desktop", "[Desktop Entry]\nType=Application\nName=Secret\n");
  write(system / "broken.desktop", "not an entry");
  fs::create_directory_symlink(system, system / "loop");  // never followed

  const auto apps = scanInstalledApplications({user, system, dir / "missing"}, "");
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& app : apps) got.emplace_back(app.bundleID, app.name);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"kde-konsole", "Konsole"}, {"org.gnome.gedit", "My Editor"}, {"noname", "noname"}}));
  EXPECT_EQ(apps[1].url, user / "org.gnome.gedit.desktop");
  DesktopEntryIndex index(apps);
  EXPECT_EQ(index.find("kde-konsole"), system / "kde/konsole.desktop");
  EXPECT_FALSE(index.find("gone"));
}

// Sets the locale variables for one scope and puts back what was there.
class DesktopEntryLocaleScope {
 public:
  explicit DesktopEntryLocaleScope(const std::map<std::string, std::string>& values) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"}) {
      const char* before = std::getenv(name);
      saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
      const auto value = values.find(name);
      if (value == values.end()) {
        ::unsetenv(name);
      } else {
        ::setenv(name, value->second.c_str(), 1);
      }
    }
  }
  ~DesktopEntryLocaleScope() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DesktopEntryTest, MessagesAndTimeFormatsEachFollowTheirOwnLocaleVariable) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string messages;
    std::string timeFormats;
  };
  const Case cases[] = {
      {{{"LANG", "en_US.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}}, "en_US", "de_DE"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr_FR", "en_US"},
      {{{"LC_ALL", "C"}, {"LC_TIME", "de_DE.UTF-8"}}, "", ""},
      {{{"LC_TIME", "sr_RS.UTF-8@latin"}}, "", "sr_RS@latin"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    const DesktopEntryLocaleScope scope(c.environment);
    EXPECT_EQ(messagesLocale(), c.messages) << c.timeFormats;
    EXPECT_EQ(timeFormatsLocale(), c.timeFormats) << c.messages;
  }
}

}  // namespace
}  // namespace orlune
