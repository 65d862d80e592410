// The You page on a real X desktop (Xvfb and openbox) over the sample
// profile: the accessibility bus reads the synthesis, the chapter headings
// as headings and every chart by its label; Tab reaches the page and the
// keyboard scrolls it; every element that takes focus has a name; an
// evidence card opened by Return is announced as a dialog with the focus on
// its first row, and Escape gives the focus back once. The page runs in a
// child copy of this binary (the probe below) so that its application
// talks to the private display.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/you/preview/you_preview_data.h"
#include "ui/you/views/you_page_view.h"
#include "you_view_test_support.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace you_test;

constexpr const char* kYouProbeReport = "ORLUNE_YOU_PROBE_REPORT";

void youProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

// The probe's report, for the accessibility recorder below.
std::string& accessibilityReport() {
  static std::string path;
  return path;
}

std::string roleWord(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Dialog:
      return "dialog";
    case QAccessible::ListItem:
      return "list item";
    case QAccessible::Button:
      return "button";
    default:
      return std::to_string(static_cast<int>(role));
  }
}

// What the page tells the desktop's bridge, on its way there: every focus
// change ("a11y focus <role>\t<name>\t<the dialog it is in, or ->") and
// every dialog shown ("a11y show dialog\t<name>").
void recordAccessibility(QAccessibleEvent* event) {
  QAccessibleInterface* element = event->accessibleInterface();
  if (element != nullptr && event->type() == QAccessible::Focus) {
    std::string dialog = "-";
    for (QAccessibleInterface* up = element->parent(); up != nullptr; up = up->parent()) {
      if (up->role() == QAccessible::Dialog) {
        dialog = up->text(QAccessible::Name).toStdString();
        break;
      }
    }
    youProbeLine(accessibilityReport(), "a11y focus " + roleWord(element->role()) + "\t" +
                                            element->text(QAccessible::Name).toStdString() + "\t" + dialog);
  }
  if (element != nullptr && event->type() == QAccessible::ObjectShow &&
      element->role() == QAccessible::Dialog)
    youProbeLine(accessibilityReport(),
                 "a11y show dialog\t" + element->text(QAccessible::Name).toStdString());
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&recordAccessibility);
}

// The child: the page over the sample profile in a window of its own; it
// reports the scroll position as it changes and quits when the report's
// folder holds "quit".
TEST(YouDesktopProbe, ShowsThePage) {
  const char* report = std::getenv(kYouProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  QApplication& app = testing::qtTestApplication();
  accessibilityReport() = path;
  QAccessible::installUpdateHandler(&recordAccessibility);
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  setYouTestAppearance(theme, false);
  Localizer localizer;
  FakeYouStore store;
  store.state = YouLoadState{YouLoadState::Ready{YouPreviewData::snapshot()}};
  YouPageView page(theme, localizer, store);
  store.onChange = [&] { page.storeChanged(); };
  page.setWindowTitle(QStringLiteral("Orlune You probe"));
  page.resize(1194, 700);
  page.show();
  youProbeLine(path, "ready");
  int lastScroll = -1;
  bool focusReported = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const int scroll = page.scrollArea()->verticalScrollBar()->value();
    if (scroll != lastScroll) {
      lastScroll = scroll;
      youProbeLine(path, "scroll " + std::to_string(scroll));
    }
    if (!focusReported && QApplication::focusWidget() == page.scrollArea()) {
      focusReported = true;
      youProbeLine(path, "focus scroll");
    }
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
  });
  poll.start(50);
  app.exec();
}

class YouDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kYouProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    accessibility_ = std::make_unique<testing::TestAccessibilityBus>(bus_.address(), desktop_.display());
    if (!accessibility_->unavailable().empty()) GTEST_SKIP() << accessibility_->unavailable();
    probe_ = testing::ChildProcess::start(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=YouDesktopProbe.*"},
        {{"DISPLAY", desktop_.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
         {"HOME", accessibility_->home().string()},
         {"XDG_RUNTIME_DIR", accessibility_->home().string()},
         {"QT_QPA_PLATFORM", "xcb"},
         {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
         {"QT_ACCESSIBILITY", "1"},
         {kYouProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return std::find(lines.begin(), lines.end(), "ready") != lines.end();
    }));
    ASSERT_TRUE(desktop_.activate("^Orlune You probe$"));
  }
  void TearDown() override {
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(10s);
  }

  bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "150"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop_.run(argv);
  }
  bool reported(const std::function<bool(const std::string&)>& match) {
    return testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return std::any_of(lines.begin(), lines.end(), match);
    });
  }
  // The focus changes told to the bridge so far.
  std::vector<std::string> focusTold() {
    std::vector<std::string> told;
    for (const auto& line : testing::readLines(report_)) {
      if (line.rfind("a11y focus ", 0) == 0) told.push_back(line.substr(11));
    }
    return told;
  }
  // Waits until the bridge was told of more than `seen` focus changes; the
  // last one.
  std::string nextFocus(std::size_t seen) {
    std::string last;
    testing::eventually([&] {
      const auto told = focusTold();
      if (told.size() > seen) last = told.back();
      return told.size() > seen;
    });
    return last;
  }
  // The focusable elements on screen as the accessibility bus gives them:
  // role, name and description a line, once `want` is among them.
  std::string focusableDump(const std::string& want) {
    return testing::accessibilityDump(
        "focusable", probe_.pid(),
        {{"DISPLAY", desktop_.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
         {"HOME", accessibility_->home().string()}},
        [&want](const std::string& dump) { return dump.find(want) != std::string::npos; });
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<testing::TestAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
};

TEST_F(YouDesktopTest, TabReachesThePageAndKeysScrollIt) {
  ASSERT_TRUE(keys({"Tab"}));
  EXPECT_TRUE(reported([](const std::string& line) { return line == "focus scroll"; }));
  ASSERT_TRUE(keys({"Next", "Next"}));
  EXPECT_TRUE(
      reported([](const std::string& line) { return line.rfind("scroll ", 0) == 0 && line != "scroll 0"; }));
}

TEST_F(YouDesktopTest, TheAccessibilityBusReadsTheArticle) {
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is not installed";
  const std::string text = testing::accessibilityDump(
      "all", probe_.pid(),
      {{"DISPLAY", desktop_.display()},
       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
       {"HOME", accessibility_->home().string()}},
      [](const std::string& dump) { return dump.find("Profile synthesis. ") != std::string::npos; });
  if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep)
    std::ofstream(std::filesystem::path(keep) / "you-accessibility.txt") << text;
  const auto& sample = YouPreviewData::snapshot();
  EXPECT_NE(text.find("\tProfile synthesis. " + sample.synthesis + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("heading\tOverview\n"), std::string::npos) << text;
  for (const auto& section : sample.sections)
    EXPECT_NE(text.find("heading\t" + section.title + "\n"), std::string::npos) << section.title;
  for (const auto* label : {&YouPreviewData::dayStartTrend().accessibilityLabel,
                            &YouPreviewData::meetingWeekStrip().accessibilityLabel,
                            &YouPreviewData::planVsRecord().accessibilityLabel})
    EXPECT_NE(text.find("chart\t" + *label + "\n"), std::string::npos) << *label;
  EXPECT_EQ(text.find("LAST TWO WEEKS"), std::string::npos);
}

// Keyboard only, through the accessibility bus: every element that takes
// focus is named; Return on a claim's evidence icon announces a dialog
// named by its heading and puts the focus on its first row, a named list
// item, in one change; Down reads the next row; Escape gives the focus
// back to the icon in one change.
TEST_F(YouDesktopTest, TheEvidenceDialogIsAnnouncedEnteredAndLeftOnce) {
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is not installed";
  const auto unnamed = [](const std::string& dump) {
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
      const auto tab = line.find('\t');
      if (tab == std::string::npos || tab + 1 >= line.size() || line[tab + 1] == '\t') lines.push_back(line);
    }
    return lines;
  };
  const std::string page = focusableDump("\tSupporting evidence. ");
  EXPECT_TRUE(unnamed(page).empty()) << page;

  // Tab to the first evidence icon.
  std::string focused;
  for (int i = 0; i < 8 && focused.rfind("button\tSupporting evidence. ", 0) != 0; ++i) {
    const std::size_t seen = focusTold().size();
    ASSERT_TRUE(keys({"Tab"}));
    focused = nextFocus(seen);
  }
  ASSERT_EQ(focused.rfind("button\tSupporting evidence. ", 0), 0u) << focused;
  const std::string summary =
      focused.substr(std::string("button\tSupporting evidence. ").size(),
                     focused.rfind('\t') - std::string("button\tSupporting evidence. ").size());

  std::size_t seen = focusTold().size();
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_EQ(nextFocus(seen), "list item\t" + summary + "\tSupporting evidence");
  EXPECT_TRUE(
      reported([](const std::string& line) { return line == "a11y show dialog\tSupporting evidence"; }));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(focusTold().size(), seen + 1) << "one focus change into the dialog";
  const std::string dialog = focusableDump("list item\t" + summary);
  EXPECT_TRUE(unnamed(dialog).empty()) << dialog;
  EXPECT_NE(dialog.find("list item\tPeriod: "), std::string::npos) << dialog;

  seen = focusTold().size();
  ASSERT_TRUE(keys({"Down"}));
  const std::string second = nextFocus(seen);
  EXPECT_EQ(second.rfind("list item\t", 0), 0u) << second;
  EXPECT_NE(second, "list item\t" + summary + "\tSupporting evidence");

  seen = focusTold().size();
  ASSERT_TRUE(keys({"Escape"}));
  EXPECT_EQ(nextFocus(seen), focused);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(focusTold().size(), seen + 1) << "one focus change back to the icon";
}

}  // namespace
}  // namespace orlune
