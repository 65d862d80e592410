// The day page on a real X desktop (Xvfb and openbox), driven by xdotool:
// days switch by click, by Tab and Return and by the week steps, and a
// future day stays inert. The page runs in a child copy of this binary
// (the probe below) so that its application talks to the private display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "day_page_test_support.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/history/day/views/history_date_strip_view.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace day_page_test;

constexpr const char* kDayPageProbeLog = "ORLUNE_DAY_PAGE_PROBE_LOG";
constexpr std::int64_t kProbeNow =
    kDayPageMarch5 + 15 * kDayPageDayMs + 12 * 3'600'000;  // Wed 2024-03-20 12:00Z

void appendProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

QPoint probeCentre(const QWidget& widget) { return widget.mapTo(widget.window(), widget.rect().center()); }

// The child: shows the page for Tuesday 2024-03-12 with recording since
// March 1st and today Wednesday March 20th, logs where its controls are and
// every day it shows, and quits when the log's folder holds "quit".
TEST(DayPageDesktopProbe, ShowsThePage) {
  const char* log = std::getenv(kDayPageProbeLog);
  if (log == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string logPath(log);
  DayPageRig rig("2024-03-12");
  rig.now = kProbeNow;
  rig.stores.write([](Connection& c) {
    insertDayPageBlock(c, kDayPageMarch5 - 4 * kDayPageDayMs + 3'600'000,
                       kDayPageMarch5 - 4 * kDayPageDayMs + 7'200'000, "2024-03-01");
  });
  QObject::connect(rig.page.get(), &DayPageView::modelChanged,
                   [&] { appendProbeLine(logPath, "day " + rig.page->model()->day); });
  rig.page->setWindowTitle(QStringLiteral("Orlune day page probe"));
  rig.show();
  const auto& cells = rig.page->dateStrip()->cells();
  std::ostringstream where;
  where << "window " << rig.page->winId();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const QPoint c = probeCentre(*cells[i]);
    where << "\ncell" << i << ' ' << c.x() << ' ' << c.y();
  }
  const QPoint previous = probeCentre(*rig.page->dateStrip()->previousButton());
  const QPoint next = probeCentre(*rig.page->dateStrip()->nextButton());
  where << "\nprevious " << previous.x() << ' ' << previous.y() << "\nnext " << next.x() << ' ' << next.y()
        << "\nready";
  appendProbeLine(logPath, where.str());

  const std::filesystem::path quit = std::filesystem::path(logPath).parent_path() / "quit";
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.stores.deliver();
    if (std::filesystem::exists(quit)) QCoreApplication::quit();
  });
  poll.start(20);
  QTimer::singleShot(120'000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

// What the probe wrote so far.
struct ProbeLog {
  std::filesystem::path path;

  std::vector<std::string> lines() const {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Waits until the log holds `count` lines that start with `prefix`; the
  // last of them, or nothing when the probe never wrote it.
  std::optional<std::string> awaitLine(const std::string& prefix, std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::vector<std::string> matching;
      for (const std::string& line : lines()) {
        if (line.rfind(prefix, 0) == 0) matching.push_back(line);
      }
      if (matching.size() >= count) return matching[count - 1];
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }
  std::map<std::string, std::string> places() const {
    std::map<std::string, std::string> out;
    for (const std::string& line : lines()) {
      const auto space = line.find(' ');
      if (space != std::string::npos) out.emplace(line.substr(0, space), line.substr(space + 1));
    }
    return out;
  }
};

TEST(DayPageDesktopTest, SwitchesDaysByClickKeyboardAndWeekStepsWhileTheFutureStaysInert) {
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  testing::TempDir dir;
  const ProbeLog log{dir / "probe.log"};
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  // The probe's own output goes to a file shown when a step fails.
  const std::filesystem::path output = dir / "probe.out";
  testing::ChildProcess probe =
      testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
                                    std::string(self, static_cast<std::size_t>(length)),
                                    "--gtest_filter=DayPageDesktopProbe.ShowsThePage", output.string()},
                                   {{"DISPLAY", desktop.display()},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"TZ", "UTC"},
                                    // The desktop's own libraries (D-Bus) keep memory to the end of the
                                    // process; leaks of the page are the offscreen tests' to find.
                                    {"ASAN_OPTIONS", "detect_leaks=0"},
                                    // The child runs its one test whatever shard this one is.
                                    {"GTEST_TOTAL_SHARDS", "1"},
                                    {"GTEST_SHARD_INDEX", "0"},
                                    {kDayPageProbeLog, log.path.string()}});
  auto probeOutput = [&] {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(log.awaitLine("ready", 1)) << "the probe never showed its page\n" << probeOutput();
  ASSERT_EQ(log.awaitLine("day ", 1), std::optional<std::string>("day 2024-03-12"));
  auto places = log.places();
  const std::string window = places["window"];
  auto click = [&](const std::string& place) {
    std::istringstream xy(places[place]);
    std::string x;
    std::string y;
    xy >> x >> y;
    return desktop.run({"xdotool", "mousemove", "--window", window, x, y, "click", "1"});
  };
  ASSERT_TRUE(desktop.run({"xdotool", "windowactivate", "--sync", window}));

  // A click on Wednesday 13.
  ASSERT_TRUE(click("cell2"));
  EXPECT_EQ(log.awaitLine("day ", 2), std::optional<std::string>("day 2024-03-13"));
  // A week forward ends at today, Wednesday 20.
  ASSERT_TRUE(click("next"));
  EXPECT_EQ(log.awaitLine("day ", 3), std::optional<std::string>("day 2024-03-20"));
  // Friday 22 has not come: the click does nothing, so the next day shown
  // is Monday 18's.
  ASSERT_TRUE(click("cell4"));
  ASSERT_TRUE(click("cell0"));
  EXPECT_EQ(log.awaitLine("day ", 4), std::optional<std::string>("day 2024-03-18"));
  // Monday 18 holds the focus after its click. The days are one Tab stop,
  // as radio buttons: Right moves to Tuesday 19, Return chooses it.
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Right"}));
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Return"}));
  EXPECT_EQ(log.awaitLine("day ", 5), std::optional<std::string>("day 2024-03-19"));
  // A week back.
  ASSERT_TRUE(click("previous"));
  EXPECT_EQ(log.awaitLine("day ", 6), std::optional<std::string>("day 2024-03-12"));

  std::ofstream(dir / "quit") << "\n";
  EXPECT_EQ(probe.wait(30s), std::optional<int>(0)) << probeOutput();
}

}  // namespace
}  // namespace orlune
