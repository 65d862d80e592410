// Plan labelling on a real X desktop (Xvfb and openbox, xdotool and the
// accessibility bus): this week's page at the main window's minimum size,
// one day's card under the weekday selector. A block gets a label from its
// right-click submenu, a new label is made from the chooser that the day's
// screen-reader action opens, the label is renamed and deleted in the sheet,
// and the focused day's menu key opens the chooser, which Escape closes;
// after each step the database and the label chart say so. The page runs
// in a child copy of this binary (the probe below) on the private display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "calendar/calendar_name_directory.h"
#include "database/derived_day_writers.h"
#include "stores/observation_retry_timer.h"
#include "stores/plan_week_store.h"
#include "testing/accessibility_bus.h"
#include "testing/database/migrated_test_database.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/plan/views/craft_controls_bar.h"
#include "ui/plan/views/craft_day_canvas.h"
#include "ui/plan/views/craft_view.h"
#include "ui/plan/views/plan_label_chart_view.h"
#include "ui/plan/views/plan_label_sheet.h"
#include "ui/plan/views/plan_labelling_host.h"
#include "ui/plan/views/plan_week_content_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLabellingProbeReport = "ORLUNE_PLAN_PROBE_REPORT";
constexpr std::int64_t kProbeMonday = 1'735'516'800'000;  // 2024-12-30 00:00 UTC
constexpr std::int64_t kProbeHour = 3'600'000;

TEST(PlanLabellingDesktopProbe, ShowsThisWeek) {
  const char* report = std::getenv(kLabellingProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::filesystem::path path(report);
  static int argc = 1;
  static char name[] = "ui_plan_views_tests";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  testing::MigratedTestDatabase database;
  database.execute(
      "INSERT INTO plan_labels (id, name, calendar_id, created_ts) VALUES (1, 'Work', 'work', 0);"
      "INSERT INTO plan_labels (id, name, created_ts) VALUES (2, 'Writing', 0);");
  const char* titles[] = {"Standup", "Design review", "Planning"};
  for (int slot = 0; slot < 3; ++slot) {
    const std::int64_t start = kProbeMonday + (9 + 2 * slot) * kProbeHour;
    database.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, availability, self_organized, response_status, updated_at) "
          "VALUES (?, ?, 'work', 'src', ?, '[]', ?, ?, '2024-12-30', 3, 'busy', 1, 'accepted', 0)",
          slot + 1, "k" + std::to_string(slot + 1), titles[slot], start, start + kProbeHour);
    });
  }
  ManualMainExecutor main;
  ThreadObservationRetryTimer retry;
  SerialExecutor worker("plan-probe-writes");
  NoDerivedDayWriters derived;
  CalendarNameDirectory names;
  ValueObservationContext context{database.queue(), main, retry, nullptr};
  auto now = [] { return kProbeMonday + 15 * kProbeHour; };  // Monday afternoon: the page opens on Monday
  PlanWeekStore planWeek(
      context, [] { return Calendar::utc(); }, now, StoreObservationHooks{}, names, nullptr);
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  CraftView::Dependencies d{context};
  d.calendarNames = &names;
  d.background = &worker;
  d.calendar = [] { return Calendar::utc(); };
  d.nowMs = now;
  d.planWeek = &planWeek;
  d.derivedDays = &derived;
  CraftView view(theme, localizer, std::move(d));
  view.setWindowTitle(QStringLiteral("Orlune plan probe"));
  view.resize(770, 700);
  view.show();

  std::ofstream(path, std::ios::app) << "ready\n";
  std::string last;
  bool previous = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    main.runPending();
    view.renderNow();
    if (!previous) {
      previous = true;
      view.controls()->previousButton()->click();
      return;
    }
    const auto folder = path.parent_path();
    if (std::filesystem::exists(folder / "focus-day")) {
      std::filesystem::remove(folder / "focus-day");
      view.pastWeek()->dayCanvas()->activateWindow();
      view.pastWeek()->dayCanvas()->setFocus(Qt::TabFocusReason);
    }
    if (std::filesystem::exists(folder / "quit")) app.quit();
    CraftDayCanvas* day = view.pastWeek()->dayCanvas();
    std::string line;
    if (!day->layout().timed.empty()) {
      const RectF& frame = day->layout().timed.front().frame;
      const QPoint centre =
          day->mapToGlobal(QPoint(static_cast<int>(frame.x + 20), static_cast<int>(frame.y + 10)));
      line += "block " + std::to_string(centre.x()) + " " + std::to_string(centre.y());
    }
    line += " labels=";
    line += database.queue().read([](Connection& c) {
      std::string out;
      c.forEach("SELECT name FROM plan_labels ORDER BY id", {},
                [&](const Row& row) { out += row.text("name") + "|"; });
      return out;
    });
    line += " k1=";
    line += database.queue().read([](Connection& c) {
      std::string out = "none";
      c.forEach("SELECT label_id FROM plan_label_assignments WHERE block_key = 'key:k1'", {},
                [&](const Row& row) {
                  const auto id = row.optionalInt64("label_id");
                  out = id ? std::to_string(*id) : "cleared";
                });
      return out;
    });
    line += " chart=";
    for (const auto& row : view.pastWeek()->chart()->model().rows) line += row.name + "|";
    line += " sheet=";
    PlanLabelSheet* sheet = view.labelling()->sheet();
    if (sheet == nullptr || !sheet->isVisible()) {
      line += "none";
    } else {
      line += sheet->showsChooser()                                    ? "chooser"
              : sheet->heading()->text().toStdString() == "Edit Label" ? "edit"
                                                                       : "new";
    }
    if (QWidget* focus = QApplication::focusWidget()) {
      line += " focus=" + focus->accessibleName().toStdString();
    }
    if (line != last) {
      last = line;
      std::ofstream(path, std::ios::app) << "state " << line << "\n";
    }
  });
  poll.start(50);
  app.exec();
  worker.submit([] {}).wait();
}

class PlanLabellingDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kLabellingProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    accessibility_ = std::make_unique<testing::TestAccessibilityBus>(bus_.address(), desktop_.display());
    if (!accessibility_->unavailable().empty()) GTEST_SKIP() << accessibility_->unavailable();
    probe_ = testing::ChildProcess::start({std::filesystem::read_symlink("/proc/self/exe").string(),
                                           "--gtest_filter=PlanLabellingDesktopProbe.*"},
                                          {{"DISPLAY", desktop_.display()},
                                           {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                                           {"HOME", accessibility_->home().string()},
                                           {"XDG_RUNTIME_DIR", accessibility_->home().string()},
                                           {"QT_QPA_PLATFORM", "xcb"},
                                           {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                           {"QT_ACCESSIBILITY", "1"},
                                           {kLabellingProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(testing::eventually([&] { return !state().empty() && state().find("block ") == 0; }));
    ASSERT_TRUE(desktop_.activate("^Orlune plan probe$"));
  }
  void TearDown() override {
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(10s);
  }

  // The probe's last state line, without "state ".
  std::string state() {
    std::string last;
    for (const std::string& line : testing::readLines(report_)) {
      if (line.rfind("state ", 0) == 0) last = line.substr(6);
    }
    return last;
  }
  bool reaches(const std::string& part) {
    const bool reached = testing::eventually([&] { return state().find(part) != std::string::npos; });
    if (!reached) {
      std::string all;
      for (const std::string& line : testing::readLines(report_)) all += line + "\n";
      ADD_FAILURE() << "never reached " << part << "; the probe said:\n" << all;
    }
    return reached;
  }
  bool keys(const std::vector<std::string>& names) {
    // A window that just opened takes the keyboard a moment later.
    std::this_thread::sleep_for(500ms);
    std::vector<std::string> argv{"xdotool", "key", "--delay", "200"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop_.run(argv);
  }
  bool rightClickBlock() {
    const std::string now = state();
    std::istringstream in(now.substr(6));
    int x = 0, y = 0;
    in >> x >> y;
    // From a corner first: a pointer already in place never "arrives".
    return desktop_.run({"xdotool", "mousemove", "--sync", "0", "0", "sleep", "0.2", "mousemove", "--sync",
                         std::to_string(x), std::to_string(y), "sleep", "0.3", "click", "3", "sleep", "0.5"});
  }
  bool runDayAction(const std::string& action) {
    const auto script = folder_.path() / "action.py";
    std::ofstream(script) << "import sys, pyatspi\n"
                             "pid, want = int(sys.argv[1]), sys.argv[2]\n"
                             "for app in pyatspi.Registry.getDesktop(0):\n"
                             "    if app is None or app.get_process_id() != pid: continue\n"
                             "    stack = [app]\n"
                             "    while stack:\n"
                             "        node = stack.pop()\n"
                             "        try:\n"
                             "            a = node.queryAction()\n"
                             "            for i in range(a.nActions):\n"
                             "                if a.getName(i) == want:\n"
                             "                    a.doAction(i); sys.exit(0)\n"
                             "        except Exception: pass\n"
                             "        stack.extend(c for c in node if c is not None)\n"
                             "sys.exit(1)\n";
    return testing::eventually(
        [&] {
          auto child = testing::ChildProcess::start(
              {"/usr/bin/python3", script.string(), std::to_string(probe_.pid()), action},
              {{"DISPLAY", desktop_.display()},
               {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
               {"HOME", accessibility_->home().string()}});
          return child.wait(20s) == 0;
        },
        40s);
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<testing::TestAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
};

TEST_F(PlanLabellingDesktopTest, ABlockIsLabelledRenamedAndItsLabelDeleted) {
  ASSERT_TRUE(reaches("labels=Work|Writing| k1=none chart=Work| sheet=none"));
  // The right-click menu: Label ▸ Work (current), Writing.
  ASSERT_TRUE(rightClickBlock());
  ASSERT_TRUE(keys({"Down", "Right", "Down", "Return"}));
  ASSERT_TRUE(reaches("k1=2 chart=Work|Writing|"));

  // The day's screen-reader action opens the chooser; New Label… makes one.
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is missing";
  // The weekday buttons are push buttons; the shown day is the selected one.
  const std::string buttons = testing::accessibilityDump(
      "buttons", probe_.pid(),
      {{"DISPLAY", desktop_.display()},
       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
       {"HOME", accessibility_->home().string()}},
      [](const std::string& dump) { return dump.find("Show Monday\tselected") != std::string::npos; });
  EXPECT_NE(buttons.find("Show Monday\tselected"), std::string::npos) << buttons;
  EXPECT_NE(buttons.find("Show Tuesday\t-"), std::string::npos) << buttons;
  ASSERT_TRUE(runDayAction("Label Standup…"));
  ASSERT_TRUE(reaches("sheet=chooser"));
  ASSERT_TRUE(keys({"Tab", "Tab", "Tab", "space"}));  // from the first entry to New Label…
  ASSERT_TRUE(reaches("sheet=new"));
  ASSERT_TRUE(desktop_.run({"xdotool", "type", "--delay", "60", "Reviews"}));
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(reaches("labels=Work|Writing|Reviews| k1=3 chart="));
  ASSERT_TRUE(reaches("sheet=none"));

  // Rename the block's label in the sheet, then delete it.
  ASSERT_TRUE(rightClickBlock());
  ASSERT_TRUE(keys({"Down", "Down", "Return"}));  // Edit “Reviews”…
  ASSERT_TRUE(reaches("sheet=edit"));
  ASSERT_TRUE(keys({"ctrl+a"}));
  ASSERT_TRUE(desktop_.run({"xdotool", "type", "--delay", "60", "Code reviews"}));
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(reaches("labels=Work|Writing|Code reviews| k1=3 chart=Work|Code reviews| sheet=none"));
  ASSERT_TRUE(rightClickBlock());
  ASSERT_TRUE(keys({"Down", "Down", "Return"}));
  ASSERT_TRUE(reaches("sheet=edit"));
  ASSERT_TRUE(keys({"Tab", "Tab", "Tab", "Tab", "Tab", "space"}));  // Delete Label
  ASSERT_TRUE(reaches("labels=Work|Writing| k1=none chart=Work| sheet=none"));

  // The keyboard: the focused day's menu key offers the same action, and
  // Escape closes the sheet without a change.
  std::ofstream(folder_.path() / "focus-day") << "1";
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(keys({"Menu", "Down", "Return"}));
  ASSERT_TRUE(reaches("sheet=chooser"));
  ASSERT_TRUE(keys({"Escape"}));
  ASSERT_TRUE(reaches("labels=Work|Writing| k1=none chart=Work| sheet=none"));
}

}  // namespace
}  // namespace orlune
