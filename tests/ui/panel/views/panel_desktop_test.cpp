// The Today panel on a real X desktop (Xvfb and openbox) over a recorded
// day: xdotool walks it with Tab, Return opens what the focused control
// names and Escape asks to close; the accessibility bus shows the
// narration as one element with an "Open …" action per link. The panel
// runs in a child copy of this binary (the probe below) so that its
// application talks to the private display.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "panel_test_support.h"
#include "stores/day_store.h"
#include "stores/store_test_support.h"
#include "stores/today_panel_store.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/panel/views/panel_header_view.h"
#include "ui/panel/views/panel_narration_card.h"
#include "ui/panel/views/panel_view.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace panel_test;

constexpr const char* kPanelProbeReport = "ORLUNE_PANEL_PROBE_REPORT";
constexpr std::int64_t kPanelProbeNow = kPanelTestMonday + 15 * kPanelTestHour;

void panelProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

std::string panelDestinationLine(const TodayPanelDestination& destination) {
  switch (destination.kind) {
    case TodayPanelDestination::Case::stream:
      return "stream " + destination.anchorKey;
    case TodayPanelDestination::Case::thing:
      return "thing " + std::to_string(destination.thingID);
    case TodayPanelDestination::Case::today:
      return "today";
  }
  return {};
}

// The child: a day of recorded blocks in two streams, the panel in a window
// of its own; every action it asks for goes to the report, and it quits
// when the report's folder holds "quit".
TEST(PanelDesktopProbe, ShowsThePanel) {
  const char* report = std::getenv(kPanelProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig rig;
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES "
        "(1, 'repo:payments', 'Payments API', 0, 0), (2, 'repo:onboarding', 'Onboarding flow', 0, 0)");
    c.run(
        "INSERT INTO things (id, identity_key, label, kind) VALUES (11, 'file:/pay.swift', 'pay.swift', "
        "'file'), "
        "(21, 'file:/onboarding.fig', 'onboarding.fig', 'file')");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
        "(1, 11, 'anchor', 0), (2, 21, 'anchor', 0)");
    std::int64_t t = kPanelTestMonday + 9 * kPanelTestHour;
    for (int i = 0; i < 24; ++i) {
      const bool payments = i % 3 != 2;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id, "
          "entity) VALUES (?, ?, ?, ?, 'Development', 'work', '2025-01-06', ?, ?)",
          t, t + 12 * kPanelTestMinute, payments ? "Xcode" : "Figma",
          payments ? "com.apple.dt.Xcode" : "com.figma", payments ? 11 : 21,
          payments ? "pay.swift" : "onboarding.fig");
      t += 12 * kPanelTestMinute;
    }
  });
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  setPanelTestAppearance(theme, false, false);
  auto now = [] { return kPanelProbeNow; };
  auto utc = [] { return Calendar::utc(); };
  DayStore dayStore(rig.context(), utc, {}, "2025-01-06", false, now);
  TodayPanelStore panelStore({rig.context(), utc, {}, "2025-01-06", nullptr});
  TodayPanelActions actions{
      [&] { panelProbeLine(path, "today"); },
      [&] { panelProbeLine(path, "insights"); },
      [&] { panelProbeLine(path, "history"); },
      [&] { panelProbeLine(path, "settings"); },
      [&](const std::string& key) { panelProbeLine(path, "stream " + key); },
      [&](std::int64_t id) { panelProbeLine(path, "thing " + std::to_string(id)); },
      [&](const TodayPickBackUp& item) { panelProbeLine(path, "pick " + item.title); },
      [&] { panelProbeLine(path, "calendar settings"); },
      [&] { panelProbeLine(path, "system calendar settings"); },
      [&] { panelProbeLine(path, "resume"); },
  };
  PanelView view(
      theme,
      {dayStore, panelStore, {}, actions, std::make_shared<TodayPanelNarrationMemory>(), now, utc, "en_US"});
  view.setWindowTitle(QStringLiteral("Orlune panel probe"));
  view.setDismissCallback([&] {
    panelProbeLine(path, "dismissed");
    view.close();
  });
  view.show();
  rig.deliver();
  view.rebuild();
  view.resize(390, view.preferredHeight());
  const auto& presentation = *view.content()->presentation();
  const auto* card = view.content()->header()->narrationCard();
  panelProbeLine(path, "links " + std::to_string(card ? card->links().size() : 0));
  const auto rows = presentation.rows();
  panelProbeLine(path, "rows " + std::to_string(rows.size()));
  panelProbeLine(
      path, "first row " + (rows.empty() ? std::string("none") : panelDestinationLine(rows[0].destination)));
  if (card != nullptr && !card->links().empty())
    panelProbeLine(path, "first link " + panelDestinationLine(card->links()[0].destination));
  view.content()->header()->title()->setFocus(Qt::OtherFocusReason);
  panelProbeLine(path, "ready");
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.deliver();
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
  });
  poll.start(50);
  app.exec();
}

std::string panelDesktopValue(const std::vector<std::string>& lines, const std::string& key) {
  for (const auto& line : lines)
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

class PanelDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kPanelProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    accessibility_ = std::make_unique<testing::TestAccessibilityBus>(bus_.address(), desktop_.display());
    if (!accessibility_->unavailable().empty()) GTEST_SKIP() << accessibility_->unavailable();
    probe_ = testing::ChildProcess::start(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=PanelDesktopProbe.*"},
        {{"DISPLAY", desktop_.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
         {"HOME", accessibility_->home().string()},
         {"XDG_RUNTIME_DIR", accessibility_->home().string()},
         {"QT_QPA_PLATFORM", "xcb"},
         {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
         {"QT_ACCESSIBILITY", "1"},
         {kPanelProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return !lines.empty() && lines.back() == "ready";
    }));
    ASSERT_TRUE(desktop_.activate("^Orlune panel probe$"));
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
  bool lastReportIs(const std::string& line) {
    return testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return !lines.empty() && lines.back() == line;
    });
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<testing::TestAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
};

TEST_F(PanelDesktopTest, TabAndReturnOpenWhatTheyFocusAndEscapeAsksToClose) {
  const auto lines = testing::readLines(report_);
  const int links = std::stoi(panelDesktopValue(lines, "links"));
  const std::string firstRow = panelDesktopValue(lines, "first row");
  ASSERT_NE(firstRow, "none") << "the recorded day shows no work";
  // Return on the header opens today.
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(lastReportIs("today"));
  if (links > 0) {
    ASSERT_TRUE(keys({"Tab", "Return"}));
    EXPECT_TRUE(lastReportIs(panelDesktopValue(lines, "first link")));
    ASSERT_TRUE(keys({"shift+Tab"}));
  }
  // Past the narration's links to the first row of today's work.
  std::vector<std::string> tabs(static_cast<std::size_t>(links + 1), "Tab");
  tabs.push_back("Return");
  ASSERT_TRUE(keys(tabs));
  EXPECT_TRUE(lastReportIs(firstRow));
  ASSERT_TRUE(keys({"Escape"}));
  EXPECT_TRUE(lastReportIs("dismissed"));
}

TEST_F(PanelDesktopTest, TheAccessibilityBusShowsTheNarrationsActions) {
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is not installed";
  const int links = std::stoi(panelDesktopValue(testing::readLines(report_), "links"));
  const std::string text = testing::accessibilityDump(
      "actions", probe_.pid(),
      {{"DISPLAY", desktop_.display()},
       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
       {"HOME", accessibility_->home().string()}},
      [](const std::string& dump) { return dump.find("See details") != std::string::npos; });
  if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep)
    std::ofstream(std::filesystem::path(keep) / "panel-accessibility.txt") << text;
  // Buttons: the rows, the week link, the footer.
  EXPECT_NE(text.find("\tSee details\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\tThis week so far, Open weekly view\t"), std::string::npos) << text;
  if (links > 0) {
    EXPECT_NE(text.find("\tOpen "), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace orlune
