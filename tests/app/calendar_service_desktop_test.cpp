// The running app over the desktop's calendar service (Evolution Data
// Server on the app's private session bus, with a calendar of its own): the
// app reads its events by itself (the service is installed, no folder is
// chosen), and when the service's calendar factory is killed, the app goes
// on recording and says that the desktop's calendars could not be read. On
// a desktop with a tray (trayer), the Today panel and the PLAN page show the
// service's events, read through the accessibility bus.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "running_app.h"
#include "testing/test_eds.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::runningAppEventually;
using testing::runningAppRows;
using testing::RunningAppSession;

constexpr std::int64_t kCalendarServiceDay = 86'400;

std::string calendarServiceStamp(std::int64_t seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&at, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return stamp;
}

TEST(CalendarServiceDesktopTest, TheAppReadsTheDesktopsCalendarsAndKeepsRecordingWhenTheServiceDies) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  testing::TestEds eds(ORLUNE_EDS_TEST_CLIENT, session.sessionBus.address());
  if (!eds.available()) GTEST_SKIP() << eds.unavailable();
  ASSERT_TRUE(eds.addCalendar("team", "Team", "#4e9a06", true));
  const std::int64_t soon = std::time(nullptr) + 3600;
  ASSERT_TRUE(eds.put("team", "BEGIN:VEVENT\r\nUID:review\r\nDTSTART:" + calendarServiceStamp(soon) +
                                  "\r\nDURATION:PT45M\r\nSUMMARY:Design review\r\nEND:VEVENT\r\n"));
  session.prepareDatabase([](const fs::path& file) {
    EXPECT_EQ(
        testing::runningAppSql(file,
                               "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', "
                               "'1'), ('calendarEnabled', '1');"),
        "");
  });
  auto app = session.startApp();
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  const auto database = session.database();
  // Written as recording starts, and every 30 s while it goes on.
  const auto heartbeat = runningAppRows(database, "SELECT value FROM meta WHERE key = 'captureHeartbeat'");
  auto count = [&](const std::string& sql) {
    const auto rows = runningAppRows(database, sql);
    return rows.empty() ? -1 : std::stoll(rows.front().front());
  };
  ASSERT_TRUE(runningAppEventually(
      [&] {
        return count(
                   "SELECT COUNT(*) FROM events WHERE event_key LIKE 'team/review@%' AND title = 'Design "
                   "review'") == 1;
      },
      30s))
      << session.appOutput();
  EXPECT_EQ(runningAppRows(database, "SELECT color_hex FROM calendars WHERE calendar_id = 'team'"),
            (std::vector<std::vector<std::string>>{{"#4E9A06"}}));

  // The factory goes away for good: the next read fails, the app says so
  // and records on.
  const auto ready = count("SELECT MAX(id) FROM calendar_snapshot_generations");
  ASSERT_TRUE(eds.killCalendarFactory());
  EXPECT_TRUE(runningAppEventually(
      [&] {
        return count("SELECT COUNT(*) FROM calendar_snapshot_generations WHERE id > " +
                     std::to_string(ready) + " AND state IN ('failed', 'revoked')") >= 1;
      },
      30s))
      << session.appOutput();
  EXPECT_TRUE(app.running());
  EXPECT_EQ(session.stopCause(), "running");
  // Its stored events stay as they were read.
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM events WHERE event_key LIKE 'team/review@%' AND deletion_state = 'active'"),
      1);
  // Recording goes on: its heartbeat moves on.
  EXPECT_TRUE(runningAppEventually(
      [&] {
        return runningAppRows(database, "SELECT value FROM meta WHERE key = 'captureHeartbeat'") != heartbeat;
      },
      35s));
  EXPECT_EQ(session.stopCause(), "running");
  app.stop();
}

// A meeting later today is the Today panel's next event, and a meeting at
// noon on a weekday of this week is on that day of the PLAN page's week.
TEST(CalendarServiceDesktopTest, TheTodayPanelAndThePlanPageShowTheDesktopsCalendarEvents) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  if (!session.desktop.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is missing";
  if (!testing::findProgram("trayer")) GTEST_SKIP() << "trayer is not installed";
  testing::TestEds eds(ORLUNE_EDS_TEST_CLIENT, session.sessionBus.address());
  if (!eds.available()) GTEST_SKIP() << eds.unavailable();
  auto tray = testing::ChildProcess::start(
      {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
       "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false"},
      {{"DISPLAY", session.desktop.display()}});
  // The tray's window is "panel"; it grows as the icon docks.
  const std::string trayGeometry = "eval \"$(xdotool search --name '^panel$' getwindowgeometry --shell)\"; ";
  const auto docked = [&] {
    return session.desktop.run({"/bin/sh", "-c", trayGeometry + "[ \"${WIDTH:-0}\" -ge 16 ]"});
  };

  // The app runs in UTC: today's day, this week's Monday (1970-01-01 was a
  // Thursday) and a weekday of this week other than today (Wednesday, or
  // Tuesday on a Wednesday), so that the noon meeting is never the panel's.
  const std::int64_t now = std::time(nullptr);
  const std::int64_t today = now - now % kCalendarServiceDay;
  const std::int64_t weekday = (today / kCalendarServiceDay + 3) % 7;  // Monday 0
  const std::int64_t planDay = weekday == 2 ? 1 : 2;
  const std::int64_t noon = today + (planDay - weekday) * kCalendarServiceDay + 12 * 3600;
  const std::string planWeekday = planDay == 1 ? "Tuesday" : "Wednesday";
  // An hour from now, or a little before midnight late in the day: still today.
  const std::int64_t next = std::min(now + 3600, today + kCalendarServiceDay - 300);
  ASSERT_TRUE(eds.addCalendar("team", "Team", "#4e9a06", true));
  ASSERT_TRUE(eds.put("team", "BEGIN:VEVENT\r\nUID:review\r\nDTSTART:" + calendarServiceStamp(next) +
                                  "\r\nDURATION:PT45M\r\nSUMMARY:Design review\r\nEND:VEVENT\r\n"
                                  "BEGIN:VEVENT\r\nUID:workshop\r\nDTSTART:" +
                                  calendarServiceStamp(noon) +
                                  "\r\nDURATION:PT1H\r\nSUMMARY:Roadmap workshop\r\nEND:VEVENT\r\n"));
  session.prepareDatabase([](const fs::path& file) {
    // Working hours all day on every day, so the panel's rest of the day
    // shows whenever the test runs.
    std::string weekdays;
    for (int day = 1; day <= 7; ++day)
      weekdays += std::string(day > 1 ? "," : "") + "{\"weekday\":" + std::to_string(day) +
                  ",\"startMinute\":0,\"endMinute\":1440}";
    EXPECT_EQ(testing::runningAppSql(
                  file,
                  "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), "
                  "('calendarEnabled', '1'), ('workingSchedule', "
                  "'{\"schema_version\":1,\"semantic_revision\":1,\"weekdays\":[" +
                      weekdays + "]}');"),
              "");
  });
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(runningAppEventually(
      [&] {
        const auto rows = runningAppRows(
            session.database(),
            "SELECT COUNT(*) FROM events WHERE title IN ('Design review', 'Roadmap workshop')");
        return !rows.empty() && rows.front().front() == "2";
      },
      30s))
      << session.appOutput();
  ASSERT_TRUE(runningAppEventually(docked, 20s)) << session.appOutput();
  std::string last;
  const auto shows = [&](const std::vector<std::string>& parts) {
    return runningAppEventually(
        [&] {
          last = session.showing(app.pid());
          std::istringstream lines(last);
          for (std::string line; std::getline(lines, line);) {
            if (std::all_of(parts.begin(), parts.end(),
                            [&](const std::string& part) { return line.find(part) != std::string::npos; }))
              return true;
          }
          return false;
        },
        30s);
  };

  // A click on the tray icon opens the panel; its last line is the next
  // meeting ("In … until …" once it has begun, in the day's last minutes).
  ASSERT_TRUE(session.desktop.run(
      {"/bin/sh", "-c", trayGeometry + "xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1"}));
  ASSERT_TRUE(runningAppEventually(
      [&] {
        return session.desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^Orlune Today$"});
      },
      10s))
      << session.appOutput();
  const bool stillAhead = next > now + 600;
  EXPECT_TRUE(shows({stillAhead ? "Next:" : "Design review", "Design review"})) << last;
  EXPECT_EQ(last.find("Roadmap workshop"), std::string::npos) << last;
  ASSERT_TRUE(session.desktop.run({"xdotool", "key", "Escape"}));

  // A second launch opens the main window; PLAN opens on next week's plan,
  // and Previous week goes to this week.
  auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_EQ(second.wait(30s), 0) << session.appOutput();
  const auto onMainWindow = [&](std::vector<std::string> command) {
    std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--name", "^Orlune$"};
    argv.insert(argv.end(), command.begin(), command.end());
    return session.desktop.run(argv);
  };
  ASSERT_TRUE(runningAppEventually([&] { return onMainWindow({}); }, 20s)) << session.appOutput();
  ASSERT_TRUE(onMainWindow({"windowsize", "%1", "1260", "780"}));
  ASSERT_TRUE(onMainWindow({"windowmove", "%1", "20", "40"}));
  ASSERT_TRUE(session.press(app.pid(), "PLAN")) << session.appOutput();
  ASSERT_TRUE(session.press(app.pid(), "Previous week")) << session.appOutput();
  EXPECT_TRUE(shows({"This week, "})) << last;
  // The day's element names its meetings and when they start.
  EXPECT_TRUE(shows({planWeekday + ", Roadmap workshop", "at 12 PM"})) << last;

  ASSERT_TRUE(onMainWindow({"windowactivate", "--sync"}));
  ASSERT_TRUE(session.desktop.run({"xdotool", "key", "--clearmodifiers", "ctrl+q"}));
  EXPECT_EQ(app.wait(30s), 0) << session.appOutput();
}

}  // namespace
}  // namespace orlune
