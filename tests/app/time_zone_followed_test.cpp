// The running app follows the host's time zone when /etc/localtime changes
// under it, in both of the ways it changes: the link replaced by another
// (as timedatectl and the distributions' tools do) and a zone file copied
// there rewritten in place. The app runs in a private mount namespace whose
// /etc is an overlay of the real one, so the change is the app's alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "running_app.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::runningAppEventually;
using testing::runningAppRows;
using testing::RunningAppSession;

namespace fs = std::filesystem;

std::int64_t zoneTestNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A zone whose date differs from UTC's right now, so that a block filed
// under the wrong zone shows in its day.
std::string zoneWithAnotherDate() {
  const int hour = Calendar::utc().components(zoneTestNowMs()).hour;
  return hour >= 10 ? "Pacific/Kiritimati" : "Pacific/Pago_Pago";
}

void copyZoneFile(const std::string& zone, const fs::path& to) {
  std::ifstream in("/usr/share/zoneinfo/" + zone, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

class TimeZoneFollowedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    for (const char* program : {"unshare", "nsenter", "xmessage", "xdotool"}) {
      if (!testing::findProgram(program)) GTEST_SKIP() << program << " is not installed";
    }
    if (!fs::exists("/usr/share/zoneinfo/Pacific/Kiritimati")) GTEST_SKIP() << "tzdata is not installed";
    // A private mount namespace needs the privilege to make one.
    auto probe = ChildProcess::start({"unshare", "-m", "true"});
    if (probe.wait(10s) != 0) GTEST_SKIP() << "no private mount namespace can be made here (unshare -m)";
    session.prepareDatabase([](const fs::path& file) {
      EXPECT_EQ(testing::runningAppSql(
                    file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
                "");
    });
    for (const char* folder : {"upper", "work"}) fs::create_directories(session.dir / folder);
    copyZoneFile("Etc/UTC", session.dir / "zone");
  }

  // The app in its namespace, with /etc/localtime a link to UTC ("link") or
  // a copy of UTC's file mounted there ("file"), and no TZ.
  ChildProcess startInNamespace(const std::string& form) {
    const std::string script =
        "set -e\n"
        "mount -t overlay overlay -o lowerdir=/etc,upperdir=\"$1\",workdir=\"$2\" /etc\n"
        "rm -f /etc/localtime\n"
        "if [ \"$3\" = link ]; then ln -s /usr/share/zoneinfo/Etc/UTC /etc/localtime; else\n"
        "  cp \"$4\" /etc/localtime; mount --bind \"$4\" /etc/localtime; fi\n"
        "echo Etc/UTC > /etc/timezone\n"
        "exec env -u TZ \"$5\" >>\"$6\" 2>&1\n";
    return ChildProcess::start(
        {"unshare", "-m", "/bin/sh", "-c", script, "sh", (session.dir / "upper").string(),
         (session.dir / "work").string(), form, (session.dir / "zone").string(), ORLUNE_APP_BINARY,
         (session.dir / "app.log").string()},
        session.environment());
  }

  bool told(const std::string& zone) {
    return runningAppEventually(
        [&] { return session.appOutput().find("time zone is now " + zone) != std::string::npos; }, 10s);
  }

  // A block recorded after the change is filed under the new zone's day.
  void expectNextBlockFiledIn(const std::string& zone) {
    auto first =
        ChildProcess::start({"xmessage", "-title", "zone one", "-geometry", "300x100+100+100", "one"},
                            {{"DISPLAY", session.desktop.display()}});
    ASSERT_TRUE(
        session.desktop.run({"xdotool", "search", "--sync", "--name", "^zone one$", "windowactivate"}));
    std::this_thread::sleep_for(7s);  // longer than the merge threshold
    auto second =
        ChildProcess::start({"xmessage", "-title", "zone two", "-geometry", "300x100+500+100", "two"},
                            {{"DISPLAY", session.desktop.display()}});
    ASSERT_TRUE(
        session.desktop.run({"xdotool", "search", "--sync", "--name", "^zone two$", "windowactivate"}));
    const std::string sql = "SELECT start_ts, day FROM blocks WHERE window_title = 'zone one'";
    ASSERT_TRUE(runningAppEventually([&] { return !runningAppRows(session.database(), sql).empty(); }, 20s))
        << session.appOutput();
    const auto row = runningAppRows(session.database(), sql).front();
    const std::int64_t start = std::stoll(row[0]);
    const auto calendar = Calendar::inZone(zone);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(row[1], dayKey(start, *calendar));
    EXPECT_NE(row[1], dayKey(start, Calendar::utc())) << "the zones' days should differ";
  }

  RunningAppSession session;
};

TEST_F(TimeZoneFollowedTest, TheLinkReplacedAsTimedatectlDoesIsFollowed) {
  auto app = startInNamespace("link");
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  const std::string zone = zoneWithAnotherDate();
  // A new link renamed over the old one, inside the app's namespace.
  ASSERT_EQ(ChildProcess::start({"nsenter", "-t", std::to_string(app.pid()), "-m", "/bin/sh", "-c",
                                 "ln -s /usr/share/zoneinfo/" + zone +
                                     " /etc/.localtime.new && mv -T /etc/.localtime.new /etc/localtime"})
                .wait(10s),
            0);
  ASSERT_TRUE(told(zone)) << session.appOutput();
  expectNextBlockFiledIn(zone);
}

TEST_F(TimeZoneFollowedTest, AZoneFileRewrittenInPlaceIsFollowed) {
  auto app = startInNamespace("file");
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  const std::string zone = zoneWithAnotherDate();
  // The file mounted on /etc/localtime gets the new zone's content; its
  // folder sees nothing of it, and /etc/timezone still says UTC.
  copyZoneFile(zone, session.dir / "zone");
  ASSERT_TRUE(told(zone)) << session.appOutput();
  expectNextBlockFiledIn(zone);
}

}  // namespace
}  // namespace orlune
