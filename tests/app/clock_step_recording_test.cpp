// The built app records while its wall clock is stepped back and forward
// (libfaketime preloaded into it, reading its offset from a file at every
// reading of the clock; the monotonic clocks stay true), windows switching
// on a private desktop.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "running_app.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

std::int64_t realNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Every block committed before each step stays byte for byte as it was, the
// time after each step is recorded, and no two blocks overlap.
TEST(ClockStepRecordingTest, StepsOfTheWallClockNeverChangeCommittedBlocks) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  if (::access(kFakeTimeLibrary, R_OK) != 0)
    GTEST_SKIP() << "libfaketime (package faketime) is not installed";
  session.prepareDatabase();

  RunningAppWindows windows(session.desktop.display());
  ASSERT_TRUE(windows.ok());
  // Documents of one editor: a switch between them starts a new block at once.
  const std::vector<std::string> shown = {
      windows.create("Quarterly plan.txt", "orlune-editor", "OrluneEditor"),
      windows.create("Build log.txt", "orlune-editor", "OrluneEditor"),
      windows.create("Release notes.txt", "orlune-editor", "OrluneEditor"),
  };
  ASSERT_TRUE(session.activate(shown[0]));

  const auto offsetFile = session.dir.path() / "faketime.rc";
  std::ofstream(offsetFile) << "+0\n";
  std::string sanitizerOptions = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  // The fake clock comes first in the list of libraries; the sanitizer
  // would rather be first.
  sanitizerOptions += std::string(sanitizerOptions.empty() ? "" : ":") + "verify_asan_link_order=0";
  auto app = session.startApp({{"LD_PRELOAD", kFakeTimeLibrary},
                               {"FAKETIME_TIMESTAMP_FILE", offsetFile.string()},
                               {"FAKETIME_NO_CACHE", "1"},
                               {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                               {"ASAN_OPTIONS", sanitizerOptions}});
  ASSERT_GT(app.pid(), 0);
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();

  int next = 0;
  const auto stretch = [&] {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(session.activate(shown[++next % shown.size()]));
      std::this_thread::sleep_for(2s);
    }
  };
  struct Step {
    const char* name;
    std::int64_t offsetSeconds;  // of the fake clock from the true one, from the step on
  };
  const Step steps[] = {{"back a minute", -60}, {"forward a minute", 0}, {"back an hour", -3'600},
                        {"forward an hour", 0}, {"back a day", -86'400}, {"forward a day", 0}};
  struct Taken {
    std::string name;
    std::vector<std::vector<std::string>> committed;  // before the step
    std::int64_t landing = 0;                         // the fake time just after it
    std::int64_t lastedMs = 0;                        // the stretch that followed it
  };
  std::vector<Taken> taken;
  stretch();
  for (const Step& step : steps) {
    Taken t{step.name, runningAppBlocks(session.database()), 0, 0};
    std::ofstream(offsetFile) << (step.offsetSeconds < 0 ? "" : "+") << step.offsetSeconds << "\n";
    const std::int64_t stepped = realNowMs();
    t.landing = stepped + step.offsetSeconds * 1'000;
    stretch();
    t.lastedMs = realNowMs() - stepped;
    taken.push_back(std::move(t));
  }
  ::kill(app.pid(), SIGTERM);
  ASSERT_EQ(app.wait(30s), 0) << session.appOutput();

  const auto blocks = runningAppBlocks(session.database());
  std::set<std::vector<std::string>> stored(blocks.begin(), blocks.end());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(taken[i].name);
    EXPECT_FALSE(taken[i].committed.empty());
    for (const auto& row : taken[i].committed) {
      EXPECT_TRUE(stored.contains(row)) << "block " << row.front() << " changed after the step";
    }
    // Recorded after the step: a block begins within the stretch that
    // followed it (its first block may begin at the last reading before it).
    const std::int64_t until = taken[i].landing + taken[i].lastedMs;
    const auto after = runningAppRows(session.database(), "SELECT COUNT(*) FROM blocks WHERE start_ts >= " +
                                                              std::to_string(taken[i].landing - 2'000) +
                                                              " AND start_ts < " + std::to_string(until));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_GE(std::stoi(after[0][0]), 2) << "nothing recorded after the step";
  }
  EXPECT_EQ(runningAppOverlappingBlocks(session.database()), std::vector<std::string>{});
  for (const auto& row : runningAppRows(session.database(), "SELECT id, start_ts, end_ts, day FROM blocks")) {
    const std::int64_t start = std::stoll(row[1]);
    EXPECT_GE(std::stoll(row[2]) - start, 1'000) << row[0];
    EXPECT_EQ(row[3], dayKey(start, Calendar::utc())) << row[0];
  }
  EXPECT_EQ(runningAppRows(session.database(), "PRAGMA integrity_check"),
            (std::vector<std::vector<std::string>>{{"ok"}}));
}

}  // namespace
}  // namespace orlune::testing
