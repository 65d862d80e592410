// The thing page on a real X server with a window manager, driven by the
// keyboard through xdotool: the page of an item opened from a stream shows
// with the keyboard on its back control, Tab and Return open the item's
// stream, and Return on the back control returns to the stream it came
// from. The page runs in a child copy of this binary (the probe below),
// which reports every selection it reaches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
#include "ui/work/views/thing_detail_view.h"
#include "ui/work/views/thing_page_root.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

constexpr const char* kThingProbeReport = "ORLUNE_THING_PROBE_REPORT";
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
// is; a stream page (not part of this binary) sends the user straight back
// to the item, as its item log would. It quits when "quit" appears beside
// the report.
TEST(ThingPageDesktopProbe, ShowsTheThingPage) {
  const char* report = std::getenv(kThingProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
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
    if (selection.current().kind == HistorySelection::Kind::stream) {
      say(thingProbeSelection(selection.current()));
      // The stream's item log opens the item again.
      QTimer::singleShot(300, &host, [&] { selection.setCurrent(HistorySelection::thing(1)); });
    }
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.deliver();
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
  // Opened from the stream's item log.
  selection.setCurrent(HistorySelection::thing(1));
  app.exec();
}

class ThingPageDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kThingProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    probe_ = testing::ChildProcess::start(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=ThingPageDesktopProbe.*"},
        {{"DISPLAY", desktop_.display()},
         {"HOME", folder_.path().string()},
         {"XDG_RUNTIME_DIR", folder_.path().string()},
         {"QT_QPA_PLATFORM", "xcb"},
         {kThingProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(desktop_.run({"xdotool", "search", "--sync", "--onlyvisible", "--name",
                              "^Orlune thing probe$", "windowactivate", "--sync"}));
    ASSERT_TRUE(lastReportIs("thing 1 back=Launch plan focus=back streams=1")) << lastLine();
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
  bool lastReportIs(const std::string& line) {
    return thingDesktopEventually([&] {
      const auto lines = thingDesktopLines(report_);
      return !lines.empty() && lines.back() == line;
    });
  }

  testing::TestDesktop desktop_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
};

TEST_F(ThingPageDesktopTest, KeyboardOpensTheStreamAndTheBackControlReturns) {
  // Tab from the back control to the stream line; Return opens the stream.
  ASSERT_TRUE(keys({"Tab", "Return"}));
  EXPECT_TRUE(thingDesktopEventually([&] {
    const auto lines = thingDesktopLines(report_);
    return lines.size() >= 3 && lines[lines.size() - 2] == "stream stream:launch" &&
           lines.back() == "thing 1 back=Launch plan focus=back streams=1";
  })) << "the stream line did not open its stream: "
      << lastLine();
  // The item opened again from the stream: Return on the back control goes
  // back to that stream.
  const std::size_t before = thingDesktopLines(report_).size();
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(thingDesktopEventually([&] {
    const auto lines = thingDesktopLines(report_);
    return lines.size() > before && lines[before] == "stream stream:launch";
  })) << "the back control did not return: "
      << lastLine();
}

}  // namespace
}  // namespace orlune
