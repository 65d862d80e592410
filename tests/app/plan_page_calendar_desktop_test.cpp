// The running app's PLAN page over a real calendar: the calendar folder in
// the data folder (where calendar sync looks by default) holds meetings of
// this week and last week; the app is started on it, its main window opened,
// PLAN chosen on the rail and Previous pressed through the accessibility
// bus. Each day of this week, then of last week, is one element whose name
// reads that day's meetings, and a narrow window shows the weekday buttons.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "running_app.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::runningAppEventually;
using testing::runningAppRows;
using testing::RunningAppSession;

constexpr std::int64_t kPlanCalendarDay = 86'400;

// One .ics file holding one 45-minute meeting at a UTC time (seconds).
void writePlanCalendarEvent(const fs::path& file, const std::string& uid, const std::string& title,
                            std::int64_t start) {
  const std::time_t at = static_cast<std::time_t>(start);
  std::tm utc{};
  gmtime_r(&at, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" << uid
                      << "\r\nSUMMARY:" << title << "\r\nDTSTART:" << stamp
                      << "\r\nDURATION:PT45M\r\nATTENDEE:mailto:sam@example.com\r\n"
                      << "ATTENDEE:mailto:kim@example.com\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class PlanPageCalendarDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    if (!session.desktop.run({"/usr/bin/python3", "-c", "import pyatspi"}))
      GTEST_SKIP() << "python3-pyatspi is missing";
    session.prepareDatabase([](const fs::path& file) {
      EXPECT_EQ(testing::runningAppSql(
                    file,
                    "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), "
                    "('calendarEnabled', '1');"),
                "");
    });
    // This week's Monday (UTC, as the app runs): 1970-01-01 was a Thursday.
    const std::int64_t now = std::time(nullptr);
    const std::int64_t today = now - now % kPlanCalendarDay;
    const std::int64_t weekday = (today / kPlanCalendarDay + 3) % 7;  // Monday 0
    monday = today - weekday * kPlanCalendarDay;
    const fs::path work = session.dir.path() / "data" / "calendars" / "work";
    fs::create_directories(work);
    std::ofstream(work / "displayname") << "Work";
    for (int day = 0; day < 5; ++day) {
      writePlanCalendarEvent(work / ("this" + std::to_string(day) + ".ics"), "this" + std::to_string(day),
                             "Roadmap sync " + std::to_string(day + 1),
                             monday + day * kPlanCalendarDay + 10 * 3600);
      writePlanCalendarEvent(work / ("last" + std::to_string(day) + ".ics"), "last" + std::to_string(day),
                             "Budget review " + std::to_string(day + 1),
                             monday + (day - 7) * kPlanCalendarDay + 14 * 3600);
    }
  }

  bool press(const std::string& name) { return session.press(app.pid(), name); }

  bool shows(const std::string& part, std::string& last) {
    return runningAppEventually(
        [&] {
          last = session.showing(app.pid());
          return last.find(part) != std::string::npos;
        },
        30s);
  }

  bool onMainWindow(std::vector<std::string> command) {
    std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--name", "^Orlune$"};
    argv.insert(argv.end(), command.begin(), command.end());
    return session.desktop.run(argv);
  }

  RunningAppSession session;
  testing::ChildProcess app;
  std::int64_t monday = 0;
};

TEST_F(PlanPageCalendarDesktopTest, PreviousShowsThisWeekAndLastWeekFromTheCalendarFolder) {
  app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(runningAppEventually(
      [&] {
        const auto rows = runningAppRows(session.database(), "SELECT COUNT(*) FROM events");
        return !rows.empty() && rows.front().front() == "10";
      },
      60s))
      << session.appOutput();
  // A second launch opens the main window.
  auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_EQ(second.wait(30s), 0) << session.appOutput();
  ASSERT_TRUE(runningAppEventually([&] { return onMainWindow({}); }, 20s)) << session.appOutput();
  ASSERT_TRUE(onMainWindow({"windowsize", "%1", "1260", "780"}));
  ASSERT_TRUE(onMainWindow({"windowmove", "%1", "20", "20"}));

  ASSERT_TRUE(press("PLAN")) << session.appOutput();
  ASSERT_TRUE(press("Previous week")) << session.appOutput();
  std::string last;
  EXPECT_TRUE(shows("Roadmap sync 1", last)) << last;
  for (int day = 1; day <= 5; ++day) {
    EXPECT_NE(last.find("Roadmap sync " + std::to_string(day)), std::string::npos) << last;
  }
  EXPECT_EQ(last.find("Budget review"), std::string::npos) << last;
  EXPECT_NE(last.find("This week, "), std::string::npos) << last;

  ASSERT_TRUE(press("Previous week"));
  EXPECT_TRUE(shows("Budget review 3", last)) << last;
  EXPECT_NE(last.find("Week of "), std::string::npos) << last;
  EXPECT_EQ(last.find("Roadmap sync"), std::string::npos) << last;

  // A narrow window shows one day under the weekday buttons.
  ASSERT_TRUE(onMainWindow({"windowsize", "%1", "980", "720"}));
  EXPECT_TRUE(shows("Show Monday", last)) << last;
  EXPECT_NE(last.find("Budget review 1"), std::string::npos) << last;
  EXPECT_EQ(last.find("Budget review 2"), std::string::npos) << last;

  ASSERT_TRUE(onMainWindow({"windowactivate", "--sync"}));
  ASSERT_TRUE(session.desktop.run({"xdotool", "key", "--clearmodifiers", "ctrl+q"}));
  EXPECT_EQ(app.wait(30s), 0) << session.appOutput();
}

}  // namespace
}  // namespace orlune
