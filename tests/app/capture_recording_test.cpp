// The app records the desktop: the built binary started against a private X
// server with openbox, private session and system buses and the session's
// accessibility bus, on a temporary data folder where recording was
// consented beforehand.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/orlune_database.h"
#include "running_app.h"
#include "settings/meta_store.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

bool recordingEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

// Rows of a query, read on a connection of the test's own while the app
// writes (the file is in WAL mode).
std::vector<std::vector<std::string>> recordedRows(const std::filesystem::path& file,
                                                   const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = sqlite3_column_text(statement, i);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string stopCause(const std::filesystem::path& file) {
  const auto rows = recordedRows(file, "SELECT value FROM meta WHERE key = 'captureStopCause'");
  return rows.empty() ? std::string() : rows.front().front();
}

// A connection to the private session bus that can own the screen saver's
// name and send its ActiveChanged signal.
class BusPeer {
 public:
  explicit BusPeer(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) {
      sd_bus_flush_close_unref(bus_);
      bus_ = nullptr;
    }
  }
  ~BusPeer() {
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool ok() const { return bus_ != nullptr; }
  bool own(const char* name) { return sd_bus_request_name(bus_, name, 0) >= 0; }
  void sendActiveChanged(bool active) {
    sd_bus_emit_signal(bus_, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
                       "b", active ? 1 : 0);
    sd_bus_flush(bus_);
  }
  sd_bus* bus() const { return bus_; }

 private:
  sd_bus* bus_ = nullptr;
};

class CaptureRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
    if (!sessionBus.available()) GTEST_SKIP() << sessionBus.unavailable();
    if (!systemBus.available()) GTEST_SKIP() << systemBus.unavailable();
    const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
    if (::access(launcher.c_str(), X_OK) != 0)
      GTEST_SKIP() << "at-spi2-core (the accessibility bus launcher) is not installed";
    for (const char* folder : {"home", "data", "config", "cache", "runtime"})
      std::filesystem::create_directories(dir.path() / folder);
    std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all);
    // Its setting lives in memory: the private bus has no settings service.
    auto launcherEnvironment = environment();
    launcherEnvironment["GSETTINGS_BACKEND"] = "memory";
    accessibilityBus = testing::ChildProcess::start({launcher, "--launch-immediately"}, launcherEnvironment);
    // The launcher reads its stored setting while it starts: switch
    // assistive technologies on until the change holds.
    BusPeer settings(sessionBus.address());
    const bool enabled =
        settings.ok() &&
        recordingEventually(
            [&] {
              sd_bus_error error = SD_BUS_ERROR_NULL;
              sd_bus_set_property(settings.bus(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                  "IsEnabled", &error, "b", 1);
              sd_bus_error_free(&error);
              int value = 0;
              const int r = sd_bus_get_property_trivial(settings.bus(), "org.a11y.Bus", "/org/a11y/bus",
                                                        "org.a11y.Status", "IsEnabled", &error, 'b', &value);
              sd_bus_error_free(&error);
              return r >= 0 && value != 0;
            },
            10s);
    if (!enabled) GTEST_SKIP() << "the accessibility bus launcher did not start";

    // Consent given and a short merge threshold, before the app's first start.
    database = dir.path() / "data" / "Orlune" / "journal.db";
    std::filesystem::create_directories(database.parent_path());
    auto opened = OrluneDatabase::open(database);
    MetaStore meta(opened->writer());
    meta.write(MetaKey::recordingConsented, std::string("1"));
    meta.write(MetaKey::mergeSeconds, std::string("5"));
  }

  std::map<std::string, std::string> environment() const {
    return {{"DISPLAY", desktop.display()},
            {"DBUS_SESSION_BUS_ADDRESS", sessionBus.address()},
            {"DBUS_SYSTEM_BUS_ADDRESS", systemBus.address()},
            {"HOME", (dir.path() / "home").string()},
            {"XDG_DATA_HOME", (dir.path() / "data").string()},
            {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
            {"XDG_CACHE_HOME", (dir.path() / "cache").string()},
            {"XDG_RUNTIME_DIR", (dir.path() / "runtime").string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TZ", "UTC"}};
  }

  // The app's own output goes to a log shown when a step fails.
  testing::ChildProcess startApp() {
    return testing::ChildProcess::start(
        {"/bin/sh", "-c", "exec \"$0\" >>\"$1\" 2>&1", ORLUNE_APP_BINARY, appLog().string()}, environment());
  }
  bool accessibilityOn() {
    BusPeer peer(sessionBus.address());
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int value = 0;
    const int r = sd_bus_get_property_trivial(peer.bus(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                              "IsEnabled", &error, 'b', &value);
    sd_bus_error_free(&error);
    return r >= 0 && value != 0;
  }
  std::filesystem::path appLog() const { return dir.path() / "app.log"; }
  std::string appOutput() const {
    std::ifstream in(appLog());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool activate(const std::string& window) {
    return desktop.run({"xdotool", "windowactivate", "--sync", window});
  }

  // Ends the app as a logout would and waits for it.
  std::optional<int> terminate(testing::ChildProcess& app) {
    ::kill(app.pid(), SIGTERM);
    return app.wait(30s);
  }

  testing::TestDesktop desktop;
  testing::TestBus sessionBus;
  testing::TestBus systemBus;
  testing::TempDir dir;
  testing::ChildProcess accessibilityBus;
  std::filesystem::path database;
};

TEST_F(CaptureRecordingTest, RecordsWindowsPausesOnTheOwnersLockAndStopsAsQuit) {
  testing::RunningAppWindows windows(desktop.display());
  ASSERT_TRUE(windows.ok());
  const std::string plan = windows.create("Quarterly plan.txt", "orlune-plan-editor", "OrlunePlanEditor");
  const std::string log = windows.create("Build log", "orlune-log-viewer", "OrluneLogViewer");
  ASSERT_TRUE(activate(plan));

  // The screen saver's name is owned before the app looks for it.
  BusPeer saver(sessionBus.address());
  BusPeer forger(sessionBus.address());
  ASSERT_TRUE(saver.ok() && forger.ok());
  ASSERT_TRUE(saver.own("org.freedesktop.ScreenSaver"));

  auto app = startApp();
  ASSERT_GT(app.pid(), 0);
  ASSERT_TRUE(recordingEventually([&] { return stopCause(database) == "running"; }, 60s))
      << "recording did not start; stop cause " << stopCause(database) << "; accessibility "
      << (accessibilityOn() ? "on" : "off") << "\n"
      << appOutput();

  std::this_thread::sleep_for(7s);
  ASSERT_TRUE(activate(log));
  std::this_thread::sleep_for(7s);
  ASSERT_TRUE(activate(plan));
  std::this_thread::sleep_for(7s);

  // A lock signal from a connection that does not own the name changes nothing.
  forger.sendActiveChanged(true);
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(stopCause(database), "running");
  // The owner's does: recording stops for the lock and starts again after it.
  saver.sendActiveChanged(true);
  EXPECT_TRUE(recordingEventually([&] { return stopCause(database) == "lock"; }, 30s)) << stopCause(database);
  saver.sendActiveChanged(false);
  EXPECT_TRUE(recordingEventually([&] { return stopCause(database) == "running"; }, 30s))
      << stopCause(database);

  ASSERT_EQ(terminate(app), 0);
  EXPECT_EQ(stopCause(database), "quit");

  const auto blocks = recordedRows(
      database, "SELECT window_title, bundle_id, app_name, day, start_ts FROM blocks ORDER BY start_ts");
  std::string described;
  for (const auto& row : blocks)
    described += " [" + row[0] + " | " + row[1] + " | " + row[2] + " | " + row[3] + "]";
  std::map<std::string, std::string> bundleOfTitle;
  for (const auto& row : blocks) {
    bundleOfTitle[row[0]] = row[1];
    const std::int64_t start = std::stoll(row[4]);
    EXPECT_EQ(row[3], dayKey(start, Calendar::utc())) << described;
  }
  ASSERT_TRUE(bundleOfTitle.contains("Quarterly plan.txt")) << described;
  ASSERT_TRUE(bundleOfTitle.contains("Build log")) << described;
  EXPECT_NE(bundleOfTitle["Quarterly plan.txt"], bundleOfTitle["Build log"]) << described;
  EXPECT_FALSE(bundleOfTitle["Build log"].empty());

  // The next start finds a clean stop: no gap is labelled a crash.
  auto again = startApp();
  ASSERT_TRUE(recordingEventually([&] { return stopCause(database) == "running"; }, 60s));
  ASSERT_EQ(terminate(again), 0);
  EXPECT_TRUE(recordedRows(database, "SELECT id FROM day_events WHERE cause = 'crash'").empty());
}

TEST_F(CaptureRecordingTest, AnExcludedApplicationStaysUnrecordedWhileItRuns) {
  if (!testing::findProgram("xterm")) GTEST_SKIP() << "xterm is not installed";
  // A terminal that keeps its title, and a window of the test's own.
  auto terminal = testing::ChildProcess::start({"xterm", "-T", "Excluded shell", "-e", "sleep", "600"},
                                               {{"DISPLAY", desktop.display()}});
  ASSERT_GT(terminal.pid(), 0);
  testing::RunningAppWindows windows(desktop.display());
  ASSERT_TRUE(windows.ok());
  const std::string notes = windows.create("Kept notes.txt", "orlune-notes", "OrluneNotes");
  const auto showTerminal = [&] {
    return desktop.run(
        {"xdotool", "search", "--sync", "--name", "Excluded shell", "windowactivate", "--sync", "%1"});
  };
  ASSERT_TRUE(recordingEventually(showTerminal, 10s)) << "xterm did not map its window";

  // Recorded while allowed: the terminal's identifier as capture names it.
  auto app = startApp();
  ASSERT_TRUE(recordingEventually([&] { return stopCause(database) == "running"; }, 60s)) << appOutput();
  std::this_thread::sleep_for(7s);
  ASSERT_TRUE(activate(notes));
  std::this_thread::sleep_for(7s);
  ASSERT_EQ(terminate(app), 0);
  const auto before =
      recordedRows(database, "SELECT bundle_id FROM blocks WHERE window_title = 'Excluded shell' LIMIT 1");
  ASSERT_EQ(before.size(), 1u) << appOutput();
  const std::string terminalID = before[0][0];
  ASSERT_FALSE(terminalID.empty());

  // Excluded as the Privacy page stores it; the terminal keeps running.
  {
    auto opened = OrluneDatabase::open(database);
    MetaStore meta(opened->writer());
    meta.setExcludedBundleIDs({terminalID});
    meta.setExcludedAppAddedAt({{terminalID, 1'700'000'000'000.0}});
  }
  const auto excludedFrom = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
  auto again = startApp();
  ASSERT_TRUE(recordingEventually([&] { return stopCause(database) == "running"; }, 60s)) << appOutput();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(showTerminal());
    std::this_thread::sleep_for(7s);
    ASSERT_TRUE(activate(notes));
    std::this_thread::sleep_for(7s);
  }
  ASSERT_EQ(terminate(again), 0);
  ASSERT_TRUE(terminal.running()) << "the terminal ran all along";
  std::string described;
  bool notesRecorded = false;
  for (const auto& row :
       recordedRows(database, "SELECT bundle_id, window_title FROM blocks WHERE start_ts >= " +
                                  std::to_string(excludedFrom))) {
    described += " [" + row[0] + " | " + row[1] + "]";
    EXPECT_NE(row[0], terminalID) << row[1];
    EXPECT_NE(row[1], "Excluded shell");
    notesRecorded = notesRecorded || row[1] == "Kept notes.txt";
  }
  EXPECT_TRUE(notesRecorded) << "the other window is still recorded:" << described << "\n" << appOutput();
}

// An .ics file of one half-hour event at `start`, plus any extra lines.
void writeRecordingCalendarEvent(const std::filesystem::path& file, const std::string& uid, std::time_t start,
                                 const std::string& extra = {}) {
  char stamp[32];
  std::tm utc{};
  gmtime_r(&start, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" << uid
                      << "\r\nSUMMARY:Review\r\nDTSTART:" << stamp << "\r\nDURATION:PT30M\r\n"
                      << extra << "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST_F(CaptureRecordingTest, EveryWindowSwitchIsRecordedWhileAHostileCalendarFolderSyncs) {
  namespace fs = std::filesystem;
  {
    auto opened = OrluneDatabase::open(database);
    MetaStore meta(opened->writer());
    meta.write(MetaKey::calendarEnabled, std::string("1"));
  }
  // The default calendar folder: hundreds of event files, a long series, a
  // calendar behind a chain of links, a link loop, links to /dev and out of
  // the folder, and files written all the time while the app records.
  const fs::path calendars = dir.path() / "data" / "calendars";
  fs::create_directories(calendars / "work");
  fs::create_directories(calendars / ".store" / "deep");
  fs::create_directories(calendars / ".git");
  const std::time_t now = std::time(nullptr);
  constexpr int kEventFiles = 600;
  for (int i = 0; i < kEventFiles; ++i) {
    writeRecordingCalendarEvent(calendars / "work" / ("e" + std::to_string(i) + ".ics"),
                                "e" + std::to_string(i), now - 13 * 86400 + i * (26 * 86400 / kEventFiles));
  }
  writeRecordingCalendarEvent(calendars / "work" / "series.ics", "series", now - 86400,
                              "RRULE:FREQ=MINUTELY;INTERVAL=10;COUNT=2000\r\n");
  for (int i = 0; i < 20; ++i) {
    writeRecordingCalendarEvent(calendars / ".store" / "deep" / ("d" + std::to_string(i) + ".ics"),
                                "d" + std::to_string(i), now + i * 3600);
  }
  fs::path target = calendars / ".store" / "deep";
  for (int i = 0; i < 20; ++i) {
    const fs::path link = calendars / (".link" + std::to_string(i));
    fs::create_directory_symlink(target, link);
    target = link;
  }
  fs::create_directory_symlink(target, calendars / "deep");
  fs::create_directory_symlink(calendars / "loop", calendars / "loop");
  fs::create_directory_symlink("/dev", calendars / "devices");
  fs::create_directory_symlink(dir.path() / "home", calendars / "home");
  std::jthread churn([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      writeRecordingCalendarEvent(calendars / "work" / "churn.ics", "churn", std::time(nullptr));
      std::ofstream(calendars / ".git" / "index") << std::time(nullptr);
      std::ofstream(dir.path() / "home" / "notes.txt") << std::time(nullptr);
      std::this_thread::sleep_for(100ms);
    }
  });

  testing::RunningAppWindows windows(desktop.display());
  ASSERT_TRUE(windows.ok());
  // Three documents of one editor: a switch between them starts a new block
  // at once (another application would have to stay in front for the merge
  // threshold first).
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"Quarterly plan.txt", windows.create("Quarterly plan.txt", "orlune-editor", "OrluneEditor")},
      {"Build log.txt", windows.create("Build log.txt", "orlune-editor", "OrluneEditor")},
      {"Release notes.txt", windows.create("Release notes.txt", "orlune-editor", "OrluneEditor")},
  };
  auto probed = environment();
  probed["ORLUNE_MAIN_LOOP_PROBE"] = "1";
  auto app = testing::ChildProcess::start(
      {"/bin/sh", "-c", "exec \"$0\" >>\"$1\" 2>&1", ORLUNE_APP_BINARY, appLog().string()}, probed);
  ASSERT_GT(app.pid(), 0);
  ASSERT_TRUE(recordingEventually([&] { return stopCause(database) == "running"; }, 60s)) << appOutput();

  const auto switchingFrom = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count() -
                             500;
  std::vector<std::string> made;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(activate(shown[i % 3].second));
    made.push_back(shown[i % 3].first);
    std::this_thread::sleep_for(2500ms);
  }
  // The sync has stored the calendars by now, unhurt by the hostile entries.
  EXPECT_TRUE(recordingEventually(
      [&] {
        return !recordedRows(database, "SELECT id FROM calendar_snapshot_generations WHERE state = 'ready'")
                    .empty();
      },
      60s));
  churn.request_stop();
  ASSERT_EQ(terminate(app), 0);

  std::vector<std::string> recorded;
  for (const auto& row : recordedRows(database, "SELECT window_title FROM blocks WHERE start_ts >= " +
                                                    std::to_string(switchingFrom) + " ORDER BY start_ts")) {
    if (recorded.empty() || recorded.back() != row[0]) recorded.push_back(row[0]);
  }
  EXPECT_EQ(recorded, made) << appOutput();
  const auto stored = recordedRows(database, "SELECT COUNT(*) FROM events WHERE deletion_state = 'active'");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_GE(std::stoi(stored[0][0]), kEventFiles + 20);
  // For the record: how long the main loop's turns took.
  const std::string output = appOutput();
  for (std::size_t at = output.find("main loop: "); at != std::string::npos;
       at = output.find("main loop: ", at + 1))
    std::printf("%s\n", output.substr(at, output.find('\n', at) - at).c_str());
}

}  // namespace
}  // namespace orlune
