// The Streams page on a real X desktop (Xvfb and openbox): xdotool types a
// query, walks the cards with Tab, opens one with Return and comes back with
// the keyboard; focus lands on the stream layer's back control and then on
// the card again. The accessibility bus shows each card as one button named
// by its stream, with its calendar as one element. The page runs in a child
// copy of this binary (the probe below) so that its application talks to
// the private display.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "stores/store_test_support.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/qt_test_application.h"
#include "testing/temp_dir.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/work_roster_card.h"
#include "ui/work/views/work_roster_list.h"
#include "ui/work/views/work_roster_search_field.h"
#include "ui/work/views/work_streams_page.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRosterProbeReport = "ORLUNE_ROSTER_PROBE_REPORT";
constexpr std::int64_t kRosterProbeMarch5 = 1709596800000;  // 2024-03-05T00:00Z

void rosterProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

std::string rosterFocusLine(QWidget* widget) {
  if (widget == nullptr) return "focus none";
  if (auto* card = qobject_cast<WorkRosterCard*>(widget)) return "focus card " + card->content().stream.name;
  return "focus " + std::string(widget->metaObject()->className()) + " " +
         widget->accessibleName().toStdString();
}

// The child: five streams (one stopped) worked on two days, the Streams
// page in a window of its own; opening and going back are reported and
// followed as the main window would, and so is every focus move.
TEST(WorkRosterDesktopProbe, ShowsTheStreamsPage) {
  const char* report = std::getenv(kRosterProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig rig;
  rig.write([](Connection& c) {
    const char* names[] = {"Payments API", "Onboarding flow", "Billing export", "Search index",
                           "Release notes"};
    for (int id = 1; id <= 5; ++id) {
      c.runWith(
          "INSERT INTO streams (id, anchor_key, name, status, created_ts, last_evidence_ts) VALUES (?, ?, ?, "
          "?, "
          "0, 0)",
          id, "repo:" + std::to_string(id), names[id - 1], id == 5 ? "dormant" : "active");
      c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'file')", id * 10,
                "file:" + std::to_string(id), std::string(names[id - 1]) + ".md");
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, "
          "'anchor', 0)",
          id, id * 10);
      for (int day = 0; day < 2; ++day) {
        const std::int64_t start = kRosterProbeMarch5 - day * 86'400'000 + id * 3'600'000;
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
            "thing_id) "
            "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
            start, start + 600'000 * (6 - id), day == 0 ? "2024-03-05" : "2024-03-04", id * 10);
      }
    }
  });
  WorkRosterStore store({rig.context(),
                         [] { return Calendar::utc(); },
                         [] { return kRosterProbeMarch5 + 20 * 3'600'000; },
                         StoreObservationHooks{},
                         {},
                         {}});
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  theme.setStoredTheme(AppearanceTheme::light);
  Localizer localizer;
  WorkStreamsPage* page = nullptr;
  WorkStreamsPage::Actions actions;
  actions.openStream = [&](const StreamSummary& s) {
    rosterProbeLine(path, "open " + s.name);
    page->setOpenAnchorKey(s.anchorKey);
  };
  actions.back = [&] {
    rosterProbeLine(path, "back");
    page->setOpenAnchorKey(std::nullopt);
  };
  WorkStreamsPage view(theme, localizer, store, "2024-03-05", std::nullopt, actions);
  page = &view;
  view.setWindowTitle(QStringLiteral("Orlune roster probe"));
  view.resize(1000, 760);
  view.show();
  QObject::connect(&app, &QApplication::focusChanged,
                   [&](QWidget*, QWidget* now) { rosterProbeLine(path, rosterFocusLine(now)); });
  bool ready = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.deliver();
    if (!ready && store.hasLoaded()) {
      ready = true;
      rosterProbeLine(path, "cards " + std::to_string(view.list()->shownCards().size()));
      view.list()->searchField()->field()->setFocus(Qt::OtherFocusReason);
      rosterProbeLine(path, "ready");
    }
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
  });
  poll.start(50);
  app.exec();
}

std::vector<std::string> rosterLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class WorkRosterDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kRosterProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    accessibility_ = std::make_unique<testing::TestAccessibilityBus>(bus_.address(), desktop_.display());
    if (!accessibility_->unavailable().empty()) GTEST_SKIP() << accessibility_->unavailable();
    probe_ = testing::ChildProcess::start(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=WorkRosterDesktopProbe.*"},
        {{"DISPLAY", desktop_.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
         {"HOME", accessibility_->home().string()},
         {"XDG_RUNTIME_DIR", accessibility_->home().string()},
         {"QT_QPA_PLATFORM", "xcb"},
         {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
         {"QT_ACCESSIBILITY", "1"},
         // The probe runs whole, whatever shard of the tests this run is.
         {"GTEST_TOTAL_SHARDS", "1"},
         {"GTEST_SHARD_INDEX", "0"},
         {kRosterProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    // A sanitized child on a busy machine takes its time to migrate and read.
    ASSERT_TRUE(testing::eventually(
        [&] {
          const auto lines = rosterLines(report_);
          return std::find(lines.begin(), lines.end(), "ready") != lines.end();
        },
        60s));
    ASSERT_TRUE(desktop_.activate("^Orlune roster probe$"));
  }
  void TearDown() override {
    keepReport();
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(10s);
  }

  bool run(std::vector<std::string> argv) { return desktop_.run(argv); }
  bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "150"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop_.run(argv);
  }
  bool lastReportIs(const std::string& line) {
    return testing::eventually([&] {
      const auto lines = rosterLines(report_);
      return !lines.empty() && lines.back() == line;
    });
  }
  void keepReport() {
    if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep) {
      std::filesystem::copy_file(report_, std::filesystem::path(keep) / "roster-desktop-report.txt",
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<testing::TestAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
};

TEST_F(WorkRosterDesktopTest, TypeTabReturnAndBackWithTheKeyboard) {
  // The search box has focus: "n" finds every stream.
  ASSERT_TRUE(run({"xdotool", "type", "--delay", "80", "n"}));
  // The clear button, the two pills, then the cards: Payments API (the most
  // time among the matches) first, then Onboarding flow.
  ASSERT_TRUE(keys({"Tab", "Tab", "Tab", "Tab"}));
  EXPECT_TRUE(lastReportIs("focus card Payments API"));
  ASSERT_TRUE(keys({"Tab"}));
  EXPECT_TRUE(lastReportIs("focus card Onboarding flow"));
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(lastReportIs("focus QToolButton Back to Streams"));
  ASSERT_TRUE(keys({"space"}));
  EXPECT_TRUE(lastReportIs("focus card Onboarding flow"));
  const auto lines = rosterLines(report_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "open Onboarding flow"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "back"), lines.end());
}

TEST_F(WorkRosterDesktopTest, TheAccessibilityBusShowsACardAndItsCalendar) {
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is not installed";
  const std::string text = testing::accessibilityDump(
      "tree", probe_.pid(),
      {{"DISPLAY", desktop_.display()},
       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
       {"HOME", accessibility_->home().string()}},
      [](const std::string& dump) { return dump.find("Payments API") != std::string::npos; });
  if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep)
    std::ofstream(std::filesystem::path(keep) / "roster-accessibility.txt") << text;
  EXPECT_NE(text.find("push button\tPayments API\tTracked "), std::string::npos) << text;
  EXPECT_NE(
      text.find("image\tYou've spent time on this stream during 2 of the last 2 days. 2 of them are in the "
                "selected period.\t"),
      std::string::npos)
      << text;
}

}  // namespace
}  // namespace orlune
