// The Personal and work, Categories and Goals pages on a real X desktop
// (Xvfb and openbox), driven only by xdotool keys: a site is designated work
// and an application personal through their menus, the site's category is
// changed, a personal folder is added through the folder chooser, an
// uncategorized site is filed from the Categories page (its past blocks
// re-filed, its meeting block left alone, its row gone) and the deep-work
// goal is switched on and off. What each choice stored is read back through
// a connection of the test's own. The pages run in a child copy of this
// binary (the probe below), which reports focus moves and what the pages
// show; the test waits for a line reached after its keys, whatever came in
// between.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/sql/connection.h"
#include "designation_pages_rig.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/settings/category_choices.h"
#include "ui/settings/views/categories_section_view.h"
#include "ui/settings/views/designation_controls.h"
#include "ui/settings/views/folder_chooser.h"
#include "ui/settings/views/goals_section_view.h"
#include "ui/settings/views/personal_work_section_view.h"
#include "ui/settings/views/settings_switch.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDesignationProbeReport = "ORLUNE_DESIGNATION_PROBE_REPORT";
// The folder the folder chooser opens at.
constexpr const char* kDesignationProbeFolders = "ORLUNE_DESIGNATION_PROBE_FOLDERS";

void designationProbeLine(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::app) << line << '\n';
}

std::string designationProbeFocus(QWidget* widget, GoalsSectionView& goals) {
  if (widget == nullptr) return "focus none";
  if (widget == goals.goalSwitch(GoalKind::deepWork)) return "focus goal deepWork";
  if (widget == goals.goalSwitch(GoalKind::meetingCap)) return "focus goal meetingCap";
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* row = qobject_cast<DesignationCandidateRow*>(up)) {
      const char* pill = widget == row->designationMenu() ? "designation"
                         : widget == row->categoryMenu()  ? "category"
                                                          : "other";
      return std::string("focus ") + pill + " " + row->candidate().id();
    }
    if (auto* row = qobject_cast<UncategorizedItemRow*>(up))
      return "focus uncategorized " + row->accessibleName().toStdString();
  }
  QString name = widget->accessibleName();
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty()) name = button->text();
  return "focus " + std::string(widget->metaObject()->className()) + " " + name.toStdString();
}

// What the pages show, one line per row or list, so that the test can wait
// for the line a choice leads to.
std::vector<std::string> designationProbeShown(const PersonalWorkSectionView& personal,
                                               const CategoriesSectionView& categories,
                                               GoalsSectionView& goals, DesignationStore& store) {
  std::vector<std::string> lines;
  for (const DesignationCandidateRow* row : personal.rows()) {
    const CategoryMenu* category = row->categoryMenu();
    lines.push_back("row " + row->candidate().id() + " " +
                    row->designationMenu()->currentLabel().toStdString() + " " +
                    (category ? category->currentLabel().toStdString() : std::string("-")));
  }
  std::string folders = "folders";
  for (const std::string& folder : store.state().overrides.personalFolders) folders += " " + folder;
  lines.push_back(folders);
  std::string uncategorized = "uncategorized " + std::to_string(categories.rows().size());
  for (const UncategorizedItemRow* row : categories.rows())
    uncategorized += " | " + row->accessibleName().toStdString();
  lines.push_back(uncategorized);
  if (goals.isLoaded())
    lines.push_back(std::string("goal deepWork ") +
                    (goals.goalSwitch(GoalKind::deepWork)->isChecked() ? "on" : "off"));
  return lines;
}

// The child: a site and an application filed under a category, and a site
// and an application under "Other", each page in a window of its own.
TEST(DesignationPagesDesktopProbe, ShowsThePages) {
  const char* report = std::getenv(kDesignationProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  const char* startFolder = std::getenv(kDesignationProbeFolders);
  QApplication& app = testing::qtTestApplication();
  testing_settings::DesignationRig rig;
  rig.block(30, "Firefox", "org.mozilla.firefox", "shop.example", "Shopping");
  rig.block(5, "Firefox", "org.mozilla.firefox", "shop.example", "Shopping", "Meeting");
  rig.block(20, "Firefox", "org.mozilla.firefox", "recipes.example", "Other");
  rig.block(10, "Firefox", "org.mozilla.firefox", "recipes.example", "Communication", "Meeting");
  rig.block(15, "Tool", "org.example.tool", std::nullopt, "Other");
  designationProbeLine(path, "database " + rig.db.path().string());
  rig.uncategorized.startObserving();

  PersonalWorkSectionView::Inputs personalInputs{rig.theme, rig.localizer, rig.designations,
                                                 rig.queue, rig.write,     &rig.filing};
  personalInputs.chooseFolders =
      desktopFolderChooser({true, startFolder ? QString::fromLocal8Bit(startFolder) : QString()});
  PersonalWorkSectionView personal(std::move(personalInputs));
  personal.setWindowTitle(QStringLiteral("Orlune personal and work probe"));
  personal.resize(720, 640);
  CategoriesSectionView categories({rig.theme, rig.localizer, rig.uncategorized, rig.filing, rig.write});
  categories.setWindowTitle(QStringLiteral("Orlune categories probe"));
  categories.resize(720, 400);
  GoalsSectionView goals({rig.theme, rig.localizer, rig.goals, rig.queue, rig.main, rig.write});
  goals.setWindowTitle(QStringLiteral("Orlune goals probe"));
  goals.resize(720, 400);
  personal.show();
  categories.show();
  goals.show();
  QObject::connect(&app, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
    designationProbeLine(path, designationProbeFocus(now, goals));
  });

  bool ready = false;
  std::vector<std::string> shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.main.runPending();
    const auto now = designationProbeShown(personal, categories, goals, rig.designations);
    for (const std::string& line : now) {
      if (std::find(shown.begin(), shown.end(), line) == shown.end()) designationProbeLine(path, line);
    }
    shown = now;
    const auto hasRow = [&](const std::string& id) {
      return std::any_of(personal.rows().begin(), personal.rows().end(),
                         [&](const DesignationCandidateRow* row) { return row->candidate().id() == id; });
    };
    if (!ready && hasRow("site:shop.example") && hasRow("app:org.example.tool") &&
        categories.rows().size() == 2 && goals.isLoaded()) {
      ready = true;
      designationProbeLine(path, "ready");
    }
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
  });
  poll.start(30);
  QTimer::singleShot(300'000, &app, [&app] { app.quit(); });
  app.exec();
}

class DesignationPagesDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kDesignationProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    // A session bus of its own, without a desktop portal: folders are
    // chosen in the Qt dialog.
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::filesystem::create_directories(folders_ / "Taxes");
    probe_ = testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
                                           std::filesystem::read_symlink("/proc/self/exe").string(),
                                           "--gtest_filter=DesignationPagesDesktopProbe.*", output_.string()},
                                          {{"DISPLAY", desktop_.display()},
                                           {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                                           {"HOME", home_.path().string()},
                                           {"XDG_RUNTIME_DIR", home_.path().string()},
                                           {"QT_QPA_PLATFORM", "xcb"},
                                           {"LANG", "en_US.UTF-8"},
                                           {"TZ", "UTC"},
                                           {"ASAN_OPTIONS", "detect_leaks=0"},
                                           // The probe runs whole, whatever shard of the tests this run is.
                                           {"GTEST_TOTAL_SHARDS", "1"},
                                           {"GTEST_SHARD_INDEX", "0"},
                                           {kDesignationProbeFolders, folders_.string()},
                                           {kDesignationProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    // A sanitized child on a busy machine takes its time to migrate and read.
    ASSERT_TRUE(reached("ready", 0, 90s)) << all();
    for (const std::string& line : testing::readLines(report_)) {
      if (line.rfind("database ", 0) == 0) database_ = line.substr(9);
    }
    ASSERT_FALSE(database_.empty()) << all();
  }
  void TearDown() override {
    if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep) {
      std::filesystem::create_directories(keep);
      std::ofstream(std::filesystem::path(keep) / "designation-pages-keyboard-run.txt") << all();
    }
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(10s);
  }

  std::string all() const {
    std::string text;
    for (const std::string& line : testing::readLines(report_)) text += line + "\n";
    std::ifstream in(output_);
    return text + "--- probe output\n" + std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t mark() const { return testing::readLines(report_).size(); }
  // Whether a line starting with `prefix` is reported after the first
  // `after` lines.
  bool reached(const std::string& prefix, std::size_t after, std::chrono::milliseconds timeout = 20s) const {
    return testing::eventually(
        [&] {
          const auto lines = testing::readLines(report_);
          for (std::size_t i = after; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) return true;
          }
          return false;
        },
        timeout);
  }
  bool activate(const std::string& title) {
    return desktop_.run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$",
                         "windowactivate", "--sync"});
  }
  bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "150"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop_.run(argv);
  }
  // Tab until the keyboard reaches a "focus …" line starting with `focus`.
  bool tabTo(const std::string& focus) {
    for (int i = 0; i < 30; ++i) {
      const std::size_t before = mark();
      if (!keys({"Tab"})) return false;
      if (!testing::eventually(
              [&] {
                const auto lines = testing::readLines(report_);
                for (std::size_t j = before; j < lines.size(); ++j) {
                  if (lines[j].rfind("focus ", 0) == 0) return true;
                }
                return false;
              },
              10s)) {
        return false;
      }
      const auto lines = testing::readLines(report_);
      for (std::size_t j = lines.size(); j-- > before;) {
        if (lines[j].rfind("focus ", 0) == 0) {
          if (lines[j].rfind(focus, 0) == 0) return true;
          break;
        }
      }
    }
    return false;
  }
  // Opens the focused pill's menu with Space and takes its entry `index`.
  bool choose(std::size_t index) {
    if (!keys({"space"})) return false;
    std::this_thread::sleep_for(400ms);  // the menu maps before it takes keys
    std::vector<std::string> names(index + 1, "Down");
    names.push_back("Return");
    return keys(names);
  }
  std::optional<std::int64_t> stored(const std::string& sql, const SqlArguments& arguments = {}) {
    auto connection = Connection::open(database_, Connection::Options{});
    return connection->queryInt64(sql, arguments);
  }
  std::string storedText(const std::string& sql) {
    auto connection = Connection::open(database_, Connection::Options{});
    return connection->queryText(sql).value_or("");
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  testing::TempDir folder_;
  testing::TempDir home_;
  std::filesystem::path folders_ = folder_.path() / "folders";
  std::filesystem::path report_ = folder_.path() / "report.txt";
  std::filesystem::path output_ = folder_.path() / "probe.out";
  std::string database_;
  testing::ChildProcess probe_;
};

TEST_F(DesignationPagesDesktopTest, DesignateFileAddAFolderAndSwitchAGoalWithTheKeyboard) {
  // Personal and work: the site counts as work (Automatic, Work, Personal).
  ASSERT_TRUE(activate("Orlune personal and work probe"));
  std::size_t before = mark();
  ASSERT_TRUE(tabTo("focus designation site:shop.example")) << all();
  ASSERT_TRUE(choose(1));
  ASSERT_TRUE(reached("row site:shop.example Work Shopping", before)) << all();
  EXPECT_EQ(stored("SELECT COUNT(*) FROM designation_overrides WHERE kind = 'site' AND key = 'shop.example' "
                   "AND designation = 'work'"),
            1);

  // Its category pill: Travel, for its past blocks too, but not for its
  // meeting.
  before = mark();
  ASSERT_TRUE(tabTo("focus category site:shop.example")) << all();
  const auto travel = categoryChoiceIndex("Travel");
  ASSERT_TRUE(travel);
  ASSERT_TRUE(choose(*travel));
  ASSERT_TRUE(reached("row site:shop.example Work Travel", before)) << all();
  EXPECT_EQ(stored("SELECT COUNT(*) FROM blocks WHERE site_domain = 'shop.example' AND category = 'Travel' "
                   "AND work_type IS NULL"),
            1);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM blocks WHERE site_domain = 'shop.example' AND category = 'Shopping' "
                   "AND work_type = 'Meeting'"),
            1);
  EXPECT_NE(storedText("SELECT value FROM meta WHERE key = 'categoryOverrides'").find("shop.example"),
            std::string::npos);

  // The application counts as personal.
  before = mark();
  ASSERT_TRUE(tabTo("focus designation app:org.example.tool")) << all();
  ASSERT_TRUE(choose(2));
  ASSERT_TRUE(reached("row app:org.example.tool Personal Other", before)) << all();
  EXPECT_EQ(stored("SELECT COUNT(*) FROM designation_overrides WHERE kind = 'app' AND key = "
                   "'org.example.tool' AND designation = 'personal'"),
            1);

  // A personal folder through the chooser ("Add Folder…", read by its own
  // words with its field's label after them): the folder's name typed into
  // the dialog, which opens where the folders are.
  ASSERT_TRUE(tabTo("focus orlune::ThemeButton Add Folder…")) << all();
  before = mark();
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(activate("Personal folders")) << all();
  ASSERT_TRUE(desktop_.run({"xdotool", "type", "--delay", "80", "Taxes"}));
  std::this_thread::sleep_for(500ms);
  const std::string added = "folders " + std::filesystem::canonical(folders_ / "Taxes").string();
  ASSERT_TRUE(keys({"Return"}));
  // A completion list still open takes the first Return.
  if (!reached(added, before, 5s)) {
    ASSERT_TRUE(keys({"Return"}));
  }
  ASSERT_TRUE(reached(added, before)) << all();
  EXPECT_NE(storedText("SELECT value FROM meta WHERE key = 'personalFolders'").find("Taxes"),
            std::string::npos);

  // Categories: the uncategorized site goes under Personal, its past
  // with it, its meeting block left; its row leaves.
  ASSERT_TRUE(activate("Orlune categories probe"));
  before = mark();
  ASSERT_TRUE(tabTo("focus uncategorized recipes.example, ")) << all();
  const auto personal = categoryChoiceIndex("Personal");
  ASSERT_TRUE(personal);
  ASSERT_TRUE(choose(*personal));
  ASSERT_TRUE(reached("uncategorized 1 | Tool, ", before)) << all();
  EXPECT_EQ(stored("SELECT COUNT(*) FROM blocks WHERE site_domain = 'recipes.example' AND category = "
                   "'Personal' AND work_type IS NULL"),
            1);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM blocks WHERE site_domain = 'recipes.example' AND category = "
                   "'Communication' AND work_type = 'Meeting'"),
            1);
  EXPECT_NE(storedText("SELECT value FROM meta WHERE key = 'categoryOverrides'").find("recipes.example"),
            std::string::npos);

  // Goals: the deep-work switch on, then off; its pins follow.
  ASSERT_TRUE(activate("Orlune goals probe"));
  before = mark();
  ASSERT_TRUE(tabTo("focus goal deepWork")) << all();
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(reached("goal deepWork on", before)) << all();
  ASSERT_TRUE(testing::eventually([&] {
    return stored("SELECT COUNT(*) FROM pins WHERE kind = 'deepWorkGoal'") == std::optional<std::int64_t>(1);
  })) << all();
  before = mark();
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(reached("goal deepWork off", before)) << all();
  ASSERT_TRUE(testing::eventually([&] {
    return stored("SELECT COUNT(*) FROM pins WHERE kind = 'deepWorkGoal'") == std::optional<std::int64_t>(0);
  })) << all();
}

}  // namespace
}  // namespace orlune
