// The thing page on a real X server with a window manager, driven by the
// keyboard through xdotool: the page of an item opened from a stream shows
// with the keyboard on its back control, Tab and Return open the item's
// stream, and Return on the back control returns to the stream it came
// from. Started instead on a row of the stream's item log, Return opens the
// item, its stream line opens the stream with the item's row under the
// keyboard, and the item's back control returns to that row. The page runs
// in a child copy of this binary (the probe below), which reports every
// selection it reaches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "stores/store_test_support.h"
#include "testing/desktop_services.h"
#include "testing/qt_test_application.h"
#include "testing/temp_dir.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/shell/views/page_host.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/thing_detail_view.h"
#include "ui/work/views/thing_page_root.h"
#include "ui/work/views/work_stream_detail_page.h"
#include "ui/work/views/work_streams_page.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

constexpr const char* kThingProbeReport = "ORLUNE_THING_PROBE_REPORT";
// Set: the probe starts on the stream's page, its item's row under the keyboard.
constexpr const char* kThingProbeFromItemLog = "ORLUNE_THING_PROBE_FROM_ITEM_LOG";
constexpr std::int64_t kThingProbeNow = 1709650800000;  // Tuesday 2024-03-05T15:00Z
constexpr std::int64_t kThingProbeMinute = 60'000;

void thingProbeLine(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::app) << line << "\n";
}

std::vector<std::string> thingDesktopLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool thingDesktopEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

std::string thingProbeSelection(const HistorySelection& selection) {
  switch (selection.kind) {
    case HistorySelection::Kind::thing:
      return "thing " + std::to_string(selection.thingID);
    case HistorySelection::Kind::stream:
      return "stream " + selection.anchorKey;
    case HistorySelection::Kind::streams:
      return "streams";
    default:
      return "other";
  }
}

// The child: an item in one stream, opened from that stream's page; the
// page host shows it with the real thing page. Each selection it reaches
// goes to the report, with the back control's title and where the keyboard
// is. Without a stream page it sends the user straight back to the item, as
// the stream's item log would; with one (kThingProbeFromItemLog) the real
// stream page shows, wired as the app's window wires it, and the report
// says which item-log row has the keyboard. It quits when "quit" appears
// beside the report.
TEST(ThingPageDesktopProbe, ShowsTheThingPage) {
  const char* report = std::getenv(kThingProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  const bool fromItemLog = std::getenv(kThingProbeFromItemLog) != nullptr;
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig rig;
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES "
        "(1, 'stream:launch', 'Launch plan', 0, 0)");
    c.run(
        "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:plan', 'Launch checklist', "
        "'document')");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (1, 1, "
        "'anchor', 0)");
    for (int i = 0; i < 30; ++i) {
      const std::int64_t start = kThingProbeNow - static_cast<std::int64_t>(i) * 200 * kThingProbeMinute;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, activity_type, "
          "day, "
          "thing_id) VALUES (?, ?, 'Text Editor', 'org.example.editor', ?, 'Development', 'other', "
          "'2024-03-05', 1)",
          start, start + 25 * kThingProbeMinute, "checklist-" + std::to_string(i) + ".md");
    }
  });
  ValueObservationContext context = rig.context();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  Localizer english;
  HistorySelectionStore selection{HistorySelection::stream("stream:launch"), SettingsSection{},
                                  [] { return std::string("2024-03-05"); }};
  ThingStore things{context, [] { return Calendar::utc(); }, {}};
  WorkRosterStore roster{WorkRosterStore::Dependencies{
      context, [] { return Calendar::utc(); }, [] { return kThingProbeNow; }, {}, {}, {}}};
  std::map<PageHostRoot, PageHost::RootBuilder> builders;
  builders[PageHostRoot::thing] = [&](const PageHostRootChoice&, PageHost::Context& host) -> QWidget* {
    return new ThingPageRoot({theme, english, host.things, host.selection, host.workRoster, nullptr,
                              [] { return kThingProbeNow; }, [] { return Calendar::utc(); }});
  };
  // The item opened from a stream's item log: back on that stream, its row
  // takes the keyboard again.
  auto openedItem = std::make_shared<std::optional<std::pair<std::string, std::int64_t>>>();
  if (fromItemLog) {
    builders[PageHostRoot::workRoster] = [&, openedItem](const PageHostRootChoice& choice,
                                                         PageHost::Context& host) -> QWidget* {
      WorkStreamsPage::Actions actions;
      actions.openThing = [&selection, openedItem](std::int64_t thing) {
        if (selection.current().kind == HistorySelection::Kind::stream)
          *openedItem = std::pair{selection.current().anchorKey, thing};
        selection.setCurrent(HistorySelection::thing(thing));
      };
      auto* page = new WorkStreamsPage(theme, english, host.workRoster, "2024-03-05", choice.openAnchorKey,
                                       std::move(actions));
      if (*openedItem && choice.openAnchorKey == (*openedItem)->first)
        page->returnFocusToItem((*openedItem)->second);
      openedItem->reset();
      return page;
    };
  }
  // The roster holds the stream's name, as it does on the Streams pages.
  roster.observe(std::nullopt, std::string("2024-03-05"));
  rig.deliver();
  PageHost host{PageHost::Context{selection, roster, things, {}}, std::move(builders)};
  host.setWindowTitle(QStringLiteral("Orlune thing probe"));
  host.setAutoFillBackground(true);
  host.setPalette(theme.palette());
  host.resize(900, 640);

  // Each selection reached, once; a thing page once its read has arrived,
  // again whenever its back title, focus or stream lines change.
  std::string last;
  auto say = [&](const std::string& line) {
    if (line == last) return;
    last = line;
    thingProbeLine(path, line);
  };
  selection.addObserver([&](HistorySelectionStore::Field field) {
    if (field != HistorySelectionStore::Field::current) return;
    if (!fromItemLog && selection.current().kind == HistorySelection::Kind::stream) {
      say(thingProbeSelection(selection.current()));
      // The stream's item log opens the item again.
      QTimer::singleShot(300, &host, [&] { selection.setCurrent(HistorySelection::thing(1)); });
    }
  });
  // Where the keyboard is on the stream page once its item log is read; the
  // first time, the probe puts it on the item's row.
  bool rowPlaced = false;
  auto sayStreamPage = [&](WorkStreamsPage* page) {
    StreamItemLogView* log = page->detailPage() != nullptr ? page->detailPage()->itemLog() : nullptr;
    if (log == nullptr || log->rows().empty() || QApplication::activeWindow() == nullptr) return;
    QListView* list = log->list();
    if (!rowPlaced) {
      list->setCurrentIndex(list->model()->index(0, 0));
      list->setFocus();
      rowPlaced = true;
    }
    const QModelIndex row = list->currentIndex();
    say(thingProbeSelection(selection.current()) +
        (list->hasFocus() && row.isValid()
             ? " focus=row " + log->rows()[static_cast<std::size_t>(row.row())].entry.member.label
             : std::string(" focus=elsewhere")));
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.deliver();
    if (auto* page = dynamic_cast<WorkStreamsPage*>(host.rootWidget()); page != nullptr) sayStreamPage(page);
    if (auto* root = dynamic_cast<ThingPageRoot*>(host.rootWidget());
        root != nullptr && root->view()->presentation().hasResponse) {
      say(thingProbeSelection(selection.current()) + " back=" + root->view()->presentation().backTitle +
          (root->view()->backControl()->hasFocus() ? " focus=back" : " focus=elsewhere") +
          " streams=" + std::to_string(root->view()->streamLines().size()));
    }
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
  });
  poll.start(50);
  host.show();
  // Opened from the stream's item log, or that item log itself.
  if (!fromItemLog) selection.setCurrent(HistorySelection::thing(1));
  app.exec();
}

class ThingPageDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kThingProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::map<std::string, std::string> environment{{"DISPLAY", desktop_.display()},
                                                   {"HOME", folder_.path().string()},
                                                   {"XDG_RUNTIME_DIR", folder_.path().string()},
                                                   {"QT_QPA_PLATFORM", "xcb"},
                                                   {kThingProbeReport, report_.string()}};
    if (fromItemLog_) environment[kThingProbeFromItemLog] = "1";
    probe_ = testing::ChildProcess::start(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=ThingPageDesktopProbe.*"},
        environment);
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(desktop_.activate("^Orlune thing probe$"));
    ASSERT_TRUE(lastReportIs(fromItemLog_ ? kOnTheRow : kOnTheBackControl)) << lastLine();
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
  std::string lastLine() {
    const auto lines = thingDesktopLines(report_);
    return lines.empty() ? std::string("(nothing reported)") : lines.back();
  }
  // Presses the keys; true once a line reported after them is the last and
  // is `line`.
  bool keysReach(const std::vector<std::string>& names, const std::string& line) {
    const std::size_t before = thingDesktopLines(report_).size();
    return keys(names) && thingDesktopEventually([&] {
             const auto lines = thingDesktopLines(report_);
             return lines.size() > before && lines.back() == line;
           });
  }
  bool lastReportIs(const std::string& line) {
    return thingDesktopEventually([&] {
      const auto lines = thingDesktopLines(report_);
      return !lines.empty() && lines.back() == line;
    });
  }

  // After line `from`, the stream was reached and the item's page shows
  // again with the keyboard on its back control.
  static bool reachedStreamThenBack(const std::vector<std::string>& lines, std::size_t from) {
    if (lines.size() <= from || lines.back() != kOnTheBackControl) return false;
    for (std::size_t i = from; i + 1 < lines.size(); ++i)
      if (lines[i] == "stream stream:launch") return true;
    return false;
  }

  static constexpr const char* kOnTheBackControl = "thing 1 back=Launch plan focus=back streams=1";
  static constexpr const char* kOnTheRow = "stream stream:launch focus=row Launch checklist";
  bool fromItemLog_ = false;
  testing::TestDesktop desktop_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
};

TEST_F(ThingPageDesktopTest, KeyboardOpensTheStreamAndTheBackControlReturns) {
  // Tab from the back control to the stream line; Return opens the stream.
  // The item's page then shows again, perhaps first without the keyboard on
  // its back control while it settles.
  std::size_t before = thingDesktopLines(report_).size();
  ASSERT_TRUE(keys({"Tab", "Return"}));
  EXPECT_TRUE(thingDesktopEventually([&] {
    const auto lines = thingDesktopLines(report_);
    return reachedStreamThenBack(lines, before);
  })) << "the stream line did not open its stream: "
      << lastLine();
  // The item opened again from the stream: Return on the back control goes
  // back to that stream.
  before = thingDesktopLines(report_).size();
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(thingDesktopEventually([&] {
    const auto lines = thingDesktopLines(report_);
    return reachedStreamThenBack(lines, before);
  })) << "the back control did not return: "
      << lastLine();
}

class ThingPageFromItemLogDesktopTest : public ThingPageDesktopTest {
 protected:
  ThingPageFromItemLogDesktopTest() { fromItemLog_ = true; }
};

TEST_F(ThingPageFromItemLogDesktopTest, ReturnOpensTheItemItsStreamLineOpensTheStreamAndBackReturnsToTheRow) {
  // Return on the item's row opens its page, the keyboard on the back control.
  ASSERT_TRUE(keysReach({"Return"}, kOnTheBackControl)) << "the row did not open its item: " << lastLine();
  // Tab to the stream line, Return: the stream, its item's row under the keyboard.
  ASSERT_TRUE(keysReach({"Tab", "Return"}, kOnTheRow))
      << "the stream line did not open its stream: " << lastLine();
  // Opened once more from that row, the back control returns to it.
  ASSERT_TRUE(keysReach({"Return"}, kOnTheBackControl)) << "the row did not open its item: " << lastLine();
  ASSERT_TRUE(keysReach({"Return"}, kOnTheRow))
      << "the back control did not return to the row: " << lastLine();
}

}  // namespace
}  // namespace orlune
