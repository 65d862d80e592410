// The running app over the desktop's calendar service (Evolution Data
// Server on the app's private session bus, with a calendar of its own): the
// app reads its events by itself (the service is installed, no folder is
// chosen), and when the service's calendar factory is killed, the app goes
// on recording and says that the desktop's calendars could not be read.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "running_app.h"
#include "testing/test_eds.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::runningAppEventually;
using testing::runningAppRows;
using testing::RunningAppSession;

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

}  // namespace
}  // namespace orlune
