// The day's thread on a real X desktop (Xvfb and openbox): on a live day
// the dot pulses, and stands still once the desktop asks for less motion;
// the accessibility bus reads the start card, the notes and the live
// marker in their order on screen. The page runs in a child copy of this
// binary (the probe below) so that its application talks to the private
// display.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "day_page_test_support.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"
#include "ui/history/day/views/history_live_recording_indicator_view.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace day_page_test;

constexpr const char* kThreadProbeReport = "ORLUNE_THREAD_PROBE_REPORT";

void threadProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

// The child: today, recording, with two blocks and a locked screen between
// them. It reports how the halo moves over a second, then how it stands
// with reduce motion on, and quits when the report's folder holds "quit".
TEST(HistoryThreadDesktopProbe, ShowsALiveDay) {
  const char* report = std::getenv(kThreadProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  DayPageRig rig("2024-03-05");
  rig.stores.write([](Connection& c) {
    insertDayPageBlock(c, kDayPageMarch5 + 9 * 3'600'000, kDayPageMarch5 + 10 * 3'600'000, "2024-03-05");
    insertDayPageBlock(c, kDayPageMarch5 + 11 * 3'600'000, kDayPageMarch5 + 12 * 3'600'000, "2024-03-05",
                       "Terminal");
    c.runWith(
        "INSERT INTO day_events (day, kind, start_ts, end_ts, cause) VALUES ('2024-03-05', 'unobserved', ?, "
        "?, "
        "'lock')",
        kDayPageMarch5 + 10 * 3'600'000 + 600'000, kDayPageMarch5 + 10 * 3'600'000 + 1'800'000);
  });
  rig.page->setRecording(true);
  rig.page->setWindowTitle(QStringLiteral("Orlune thread probe"));
  rig.show();
  auto* live = rig.page->timeline()->liveIndicator();
  if (live == nullptr) {
    threadProbeLine(path, "no live indicator");
    return;
  }
  std::set<int> phases;
  QTimer sample;
  QObject::connect(&sample, &QTimer::timeout,
                   [&] { phases.insert(static_cast<int>(live->pulsePhase() * 100)); });
  sample.start(90);
  QTimer::singleShot(1'500, [&] {
    sample.stop();
    threadProbeLine(path,
                    "pulsing " + std::to_string(live->isPulsing()) + " " + std::to_string(phases.size()));
    DesktopAppearance still;
    still.reduceMotion = true;
    rig.theme.setDesktopAppearance(still);
    QTimer::singleShot(300, [&] {
      threadProbeLine(path, "still " + std::to_string(live->isPulsing()) + " " +
                                std::to_string(static_cast<int>(live->pulsePhase() * 100)));
      threadProbeLine(path, "ready");
    });
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.stores.deliver();
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) QCoreApplication::quit();
  });
  poll.start(50);
  QTimer::singleShot(120'000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

bool threadEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
  return testing::eventually(condition, timeout);
}

std::vector<std::string> threadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string threadValue(const std::vector<std::string>& lines, const std::string& key) {
  for (const auto& line : lines)
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

TEST(HistoryThreadDesktopTest, TheLiveDotPulsesStopsWithReduceMotionAndTheThreadReadsInOrder) {
  if (std::getenv(kThreadProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  testing::TestAccessibilityBus accessibility(bus.address(), desktop.display());
  if (!accessibility.unavailable().empty()) GTEST_SKIP() << accessibility.unavailable();
  testing::TempDir folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  const std::filesystem::path output = folder.path() / "probe.out";
  testing::ChildProcess probe = testing::ChildProcess::start(
      {"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
       std::filesystem::read_symlink("/proc/self/exe").string(),
       "--gtest_filter=HistoryThreadDesktopProbe.ShowsALiveDay", output.string()},
      {{"DISPLAY", desktop.display()},
       {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
       {"HOME", accessibility.home().string()},
       {"XDG_RUNTIME_DIR", accessibility.home().string()},
       {"QT_QPA_PLATFORM", "xcb"},
       {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
       {"QT_ACCESSIBILITY", "1"},
       {"TZ", "UTC"},
       {"ASAN_OPTIONS", "detect_leaks=0"},
       {"GTEST_TOTAL_SHARDS", "1"},
       {"GTEST_SHARD_INDEX", "0"},
       {kThreadProbeReport, report.string()}});
  auto probeOutput = [&] {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(threadEventually([&] {
    const auto lines = threadLines(report);
    return !lines.empty() && lines.back() == "ready";
  })) << probeOutput();
  const auto lines = threadLines(report);
  // The halo took several looks in a second and a half, then stood still.
  std::istringstream pulsing(threadValue(lines, "pulsing"));
  int active = 0;
  int looks = 0;
  pulsing >> active >> looks;
  EXPECT_EQ(active, 1);
  EXPECT_GE(looks, 4);
  EXPECT_EQ(threadValue(lines, "still"), "0 0");

  if (desktop.run({"/usr/bin/python3", "-c", "import pyatspi"})) {
    const std::string text = testing::accessibilityDump(
        "named", probe.pid(),
        {{"DISPLAY", desktop.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
         {"HOME", accessibility.home().string()}},
        [](const std::string& dump) { return dump.find("Recording is live") != std::string::npos; });
    if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep)
      std::ofstream(std::filesystem::path(keep) / "thread-accessibility.txt") << text;
    const auto started = text.find("Day started at 9:00 AM");
    // The note is one element, read by its spoken label.
    const auto note = text.find("Coding in Editor, 2 hours. ");
    EXPECT_NE(text.find("Screen locked, 20 minutes"), std::string::npos) << text;
    const auto liveAt = text.find("Recording is live");
    EXPECT_NE(started, std::string::npos) << text;
    EXPECT_NE(note, std::string::npos) << text;
    EXPECT_NE(liveAt, std::string::npos) << text;
    EXPECT_LT(started, note) << text;
    EXPECT_LT(note, liveAt) << text;
  }
  std::ofstream(folder.path() / "quit") << "quit";
  probe.wait(10s);
}

}  // namespace
}  // namespace orlune
