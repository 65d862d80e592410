// The stream page on a real X server with a window manager, driven from the
// keyboard through xdotool on a real database with the live stream edits: a
// stream is renamed, described, marked as work, an item is removed (through
// its row's accessibility action when the accessibility bus is there, else
// with Delete) and put back with Ctrl+Z, the stream is merged into a
// suggestion after the confirmation and the merge is undone. The page runs
// in a child copy of this binary (the probe below): before each step it puts
// the keyboard on the step's control and says "ready <step>"; once the
// database and the page (after the store's next snapshot) show the step's
// result it says "done <step>".

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "model/streams/stream_editor.h"
#include "stores/store_test_support.h"
#include "stream_editing_sample.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/qt_test_application.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/temp_dir.h"
#include "ui/settings/views/designation_menu.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_inline_text.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/stream_merge_history_view.h"
#include "ui/work/views/stream_summary_field.h"
#include "ui/work/views/stream_title_field.h"
#include "ui/work/views/work_stream_detail_page.h"
#include "ui/work/views/work_streams_page.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStreamProbeReport = "ORLUNE_STREAM_PAGE_PROBE_REPORT";

void streamProbeLine(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::app) << line << "\n";
}

// One step of the probe: where the keyboard starts, and when it is done.
struct StreamProbeStep {
  std::string name;
  std::function<void()> prepare;
  std::function<bool()> done;
};

// The child: three things, two in the ledger's stream and one in the
// audit's; the Streams page shows the ledger's stream page.
TEST(StreamPageDesktopProbe, ShowsTheStreamPage) {
  const char* report = std::getenv(kStreamProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig rig;
  rig.write(testing::addStreamEditingSample);
  std::int64_t now = testing::kStreamSampleMarch4 + 2 * testing::kStreamSampleDay - 3'600'000;
  testing::StreamModelWiring wiring{rig.database.queue(), Calendar::utc(), [&] { return now; }};
  StreamEditor editor{rig.database.queue(), wiring.linker, Calendar::utc(), [&] { return now += 1000; }};
  SerialExecutor writes{"stream edits"};
  std::deque<std::function<void()>> background;
  rig.database.queue().write([&](Connection& c) { editor.relinkAfterEdit(c, now); });
  WorkRosterStore store{WorkRosterStore::Dependencies{
      rig.context(),
      [] { return Calendar::utc(); },
      [&] { return now; },
      StoreObservationHooks{},
      {},
      [&](std::function<void()> task) { background.push_back(std::move(task)); }}};
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  std::optional<std::string> openKey = "ledger";
  std::unique_ptr<WorkStreamsPage> page;
  WorkStreamsPage::Actions actions;
  actions.openStream = [&](const StreamSummary& s) { page->setOpenAnchorKey(s.anchorKey); };
  page = std::make_unique<WorkStreamsPage>(theme, localizer, store, "2024-03-05", openKey, actions);
  page->setStreamEditing(
      StreamEditing::live({editor, rig.database.queue(), writes, rig.mainExecutor, &rig.logger}));
  page->setWindowTitle(QStringLiteral("Orlune stream probe"));
  page->setAutoFillBackground(true);
  page->setPalette(theme.palette());
  page->resize(1000, 800);

  const auto text = [&](const std::string& sql) {
    return rig.database.queue().read([&](Connection& c) { return c.queryText(sql, {}).value_or("-"); });
  };
  const auto count = [&](const std::string& sql) {
    return rig.database.queue().read([&](Connection& c) { return c.queryInt64(sql, {}).value_or(-1); });
  };
  const std::string ledgerID = std::to_string(count("SELECT id FROM streams WHERE anchor_key = 'ledger'"));
  const std::string auditName = text("SELECT name FROM streams WHERE anchor_key = 'audit'");
  const auto detail = [&] { return page->detailPage(); };
  const auto rowOf = [&](const std::string& label) {
    const auto& rows = detail()->itemLog()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].entry.member.label == label) return static_cast<int>(i);
    return -1;
  };
  const auto notesRemoved = [&] {
    const int row = rowOf("Ledger notes");
    return row >= 0 && detail()->itemLog()->rows()[static_cast<std::size_t>(row)].removal.has_value();
  };
  const auto notesInLedger = [&] {
    return count(
        "SELECT COUNT(*) FROM stream_membership m JOIN things t ON t.id = m.thing_id "
        "WHERE t.label = 'Ledger notes' AND m.stream_id = " +
        ledgerID);
  };
  const auto focusNotesRow = [&] {
    QListView* list = detail()->itemLog()->list();
    list->setCurrentIndex(list->model()->index(rowOf("Ledger notes"), 0));
    list->setFocus();
  };
  const auto activeOfBoth = [&] {
    return count(
        "SELECT COUNT(*) FROM streams WHERE anchor_key IN ('ledger', 'audit') AND status = 'active'");
  };

  std::vector<StreamProbeStep> steps{
      {"rename", [&] { detail()->titleField()->closedTitle()->setFocus(); },
       [&] {
         return text("SELECT name FROM streams WHERE id = " + ledgerID) == "Ledger move" &&
                count("SELECT COUNT(*) FROM pins WHERE kind = 'rename'") == 1 &&
                detail()->titleField()->closedTitle()->text() == QStringLiteral("Ledger move");
       }},
      {"summary", [&] { detail()->summaryField()->shownText()->setFocus(); },
       [&] {
         return text("SELECT summary_override FROM streams WHERE id = " + ledgerID) == "Moving the ledger" &&
                detail()->summaryField()->shownText()->text() == QStringLiteral("Moving the ledger");
       }},
      {"countsas", [&] { detail()->countsAs()->setFocus(); },
       [&] {
         return text("SELECT designation FROM streams WHERE id = " + ledgerID) == "work" &&
                detail()->countsAs()->selection() == Designation::work;
       }},
      {"remove", focusNotesRow,
       [&] {
         return count("SELECT COUNT(*) FROM pins WHERE kind = 'unlink'") == 1 && notesInLedger() == 0 &&
                notesRemoved();
       }},
      {"restore", focusNotesRow,
       [&] {
         return count("SELECT COUNT(*) FROM pins WHERE kind = 'unlink'") == 0 && notesInLedger() == 1 &&
                rowOf("Ledger notes") >= 0 && !notesRemoved();
       }},
      {"merge", [&] { detail()->titleField()->closedTitle()->setFocus(); },
       [&] { return detail()->titleField()->mergeConfirmation() != nullptr; }},
      {"confirm",
       [&] {
         // The keyboard on the confirmation's Merge button (Cancel is its
         // default); nothing is merged before the press.
         for (QAbstractButton* button : detail()->titleField()->mergeConfirmation()->buttons())
           if (button->text() == QStringLiteral("Merge")) button->setFocus();
         if (activeOfBoth() != 2) streamProbeLine(path, "merged before the confirmation");
       },
       [&] {
         return count("SELECT COUNT(*) FROM pins WHERE kind = 'merge'") == 1 && activeOfBoth() == 1 &&
                !detail()->mergeHistory()->undoButtons().empty();
       }},
      {"unmerge", [&] { detail()->mergeHistory()->undoButtons().front()->setFocus(); },
       [&] { return activeOfBoth() == 2; }},
  };

  streamProbeLine(path, "audit " + auditName);
  std::size_t step = 0;
  bool prepared = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Every read and answer lands; edits commit on their own queue.
    rig.deliver();
    while (!background.empty()) {
      auto task = std::move(background.front());
      background.pop_front();
      task();
      rig.deliver();
    }
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
    if (step >= steps.size() || detail() == nullptr || detail()->titleField() == nullptr) return;
    if (!prepared) {
      // The keys go to the active window: the step starts once the page (or
      // the confirmation over it) has the keyboard.
      if (QApplication::activeWindow() == nullptr) return;
      steps[step].prepare();
      prepared = true;
      QWidget* focus = QApplication::focusWidget();
      streamProbeLine(path,
                      "focus " + std::string(focus != nullptr ? focus->metaObject()->className() : "none"));
      streamProbeLine(path, "ready " + steps[step].name);
      return;
    }
    if (steps[step].done()) {
      streamProbeLine(path, "done " + steps[step].name);
      ++step;
      prepared = false;
    }
  });
  poll.start(50);
  page->show();
  app.exec();
  writes.shutdown();
}

class StreamPageDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kStreamProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (bus_.available()) {
      accessibility_ = std::make_unique<testing::TestAccessibilityBus>(bus_.address(), desktop_.display());
      if (!accessibility_->unavailable().empty()) accessibility_.reset();
    }
    std::map<std::string, std::string> environment{{"DISPLAY", desktop_.display()},
                                                   {"HOME", folder_.path().string()},
                                                   {"XDG_RUNTIME_DIR", folder_.path().string()},
                                                   {"QT_QPA_PLATFORM", "xcb"},
                                                   {"TZ", "UTC"},
                                                   {"ASAN_OPTIONS", "detect_leaks=0"},
                                                   {"GTEST_TOTAL_SHARDS", "1"},
                                                   {"GTEST_SHARD_INDEX", "0"},
                                                   {kStreamProbeReport, report_.string()}};
    if (accessibility_) {
      environment["DBUS_SESSION_BUS_ADDRESS"] = bus_.address();
      environment["HOME"] = accessibility_->home().string();
      environment["XDG_RUNTIME_DIR"] = accessibility_->home().string();
      environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
      environment["QT_ACCESSIBILITY"] = "1";
    }
    probe_ = testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
                                           std::filesystem::read_symlink("/proc/self/exe").string(),
                                           "--gtest_filter=StreamPageDesktopProbe.*", output_.string()},
                                          environment);
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(desktop_.activate("^Orlune stream probe$"));
  }
  void TearDown() override {
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(20s);
  }

  bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "150"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop_.run(argv);
  }
  bool type(const std::string& text) {
    return desktop_.run({"xdotool", "type", "--clearmodifiers", "--delay", "60", text});
  }
  bool reported(const std::string& line) {
    return testing::eventually(
        [&] {
          for (const std::string& l : testing::readLines(report_))
            if (l == line) return true;
          return false;
        },
        30s);
  }
  std::string all() {
    std::string out;
    for (const std::string& l : testing::readLines(report_)) out += l + "\n";
    std::ifstream in(output_);
    return out + "--\n" + std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs one of the row's accessibility actions over the bus; false when it
  // could not be found or run.
  bool rowAction(const std::string& rowPrefix, const std::string& action) {
    const std::string script =
        "import sys, pyatspi\n"
        "pid, prefix, wanted = int(sys.argv[1]), sys.argv[2], sys.argv[3]\n"
        "for app in pyatspi.Registry.getDesktop(0):\n"
        "    if app is None or app.get_process_id() != pid: continue\n"
        "    stack = [app]\n"
        "    while stack:\n"
        "        node = stack.pop()\n"
        "        if node.getRole() == pyatspi.ROLE_LIST_ITEM and node.name.startswith(prefix):\n"
        "            act = node.queryAction()\n"
        "            names = [act.getName(i) for i in range(act.nActions)]\n"
        "            print('|'.join(names))\n"
        "            sys.exit(0 if wanted in names and act.doAction(names.index(wanted)) else 1)\n"
        "        stack.extend(c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c)\n"
        "sys.exit(1)\n";
    const auto file = folder_.path() / "row_action.py";
    std::ofstream(file) << script;
    return testing::eventually(
        [&] {
          auto python = testing::ChildProcess::start(
              {"/usr/bin/python3", file.string(), std::to_string(probe_.pid()), rowPrefix, action},
              {{"DISPLAY", desktop_.display()},
               {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
               {"HOME", accessibility_->home().string()}});
          return python.wait(20s) == std::optional<int>(0);
        },
        20s);
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<testing::TestAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  std::filesystem::path output_ = folder_.path() / "probe.out";
  testing::ChildProcess probe_;
};

TEST_F(StreamPageDesktopTest, EveryEditFromTheKeyboardLandsInTheDatabaseAndOnThePage) {
  ASSERT_TRUE(reported("ready rename")) << all();
  const auto lines = testing::readLines(report_);
  ASSERT_FALSE(lines.empty());
  const std::string auditName = lines.front().substr(std::string("audit ").size());
  ASSERT_FALSE(auditName.empty()) << all();

  // Return opens the title's editor; the typed name replaces the title.
  ASSERT_TRUE(keys({"Return", "ctrl+a"}));
  ASSERT_TRUE(type("Ledger move"));
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(reported("done rename")) << all();

  ASSERT_TRUE(reported("ready summary")) << all();
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(type("Moving the ledger"));
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(reported("done summary")) << all();

  // "Counts as": Return opens its menu, the second choice is Work.
  ASSERT_TRUE(reported("ready countsas")) << all();
  ASSERT_TRUE(keys({"Return", "Down", "Down", "Return"}));
  ASSERT_TRUE(reported("done countsas")) << all();

  // Removing: through the row's own accessibility action where the bus is
  // there, else with Delete; Ctrl+Z puts it back.
  ASSERT_TRUE(reported("ready remove")) << all();
  const bool spoken = accessibility_ && desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"});
  if (spoken) {
    ASSERT_TRUE(rowAction("Ledger notes, ", "Remove from this stream")) << all();
    std::ofstream(report_, std::ios::app) << "removed through the accessibility action\n";
  } else {
    ASSERT_TRUE(keys({"Delete"}));
  }
  ASSERT_TRUE(reported("done remove")) << all();
  ASSERT_TRUE(reported("ready restore")) << all();
  ASSERT_TRUE(keys({"ctrl+z"}));
  ASSERT_TRUE(reported("done restore")) << all();

  // Merging: a suggestion chosen with Down and Return asks first.
  ASSERT_TRUE(reported("ready merge")) << all();
  ASSERT_TRUE(keys({"Return", "ctrl+a"}));
  std::this_thread::sleep_for(500ms);  // the candidates are read on the edit queue
  ASSERT_TRUE(type(auditName.substr(0, 3)));
  ASSERT_TRUE(keys({"Down", "Return"}));
  ASSERT_TRUE(reported("done merge")) << all();
  ASSERT_TRUE(reported("ready confirm")) << all();
  ASSERT_TRUE(desktop_.activate("^Merge$"));
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(reported("done confirm")) << all();
  const auto after = testing::readLines(report_);
  EXPECT_EQ(std::find(after.begin(), after.end(), "merged before the confirmation"), after.end()) << all();

  // The surviving stream's page undoes the merge with its Undo button.
  ASSERT_TRUE(desktop_.activate("^Orlune stream probe$"));
  ASSERT_TRUE(reported("ready unmerge")) << all();
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(reported("done unmerge")) << all();
  if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep)
    std::ofstream(std::filesystem::path(keep) / "stream-page-keyboard-run.txt") << all();
}

}  // namespace
}  // namespace orlune
