#include "app/calendar_wiring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/memory_log_backend.h"
#include "database/orlune_database.h"
#include "settings/calendar_folder_settings.h"
#include "testing/database/migrated_test_database.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An .ics file holding one event an hour from now.
void writeCalendarWiringEvent(const fs::path& file, const std::string& uid) {
  const std::time_t start = std::time(nullptr) + 3600;
  char stamp[32];
  std::tm utc{};
  gmtime_r(&start, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" << uid
                      << "\r\nSUMMARY:Review\r\nDTSTART:" << stamp << "\r\nDURATION:PT30M\r\nEND:VEVENT\r\n"
                      << "END:VCALENDAR\r\n";
}

class CalendarWiringTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  UserFolders folders{fs::canonical(dir.path()) / "share", fs::canonical(dir.path())};

  void SetUp() override {
    fs::create_directories(OrluneDatabase::directoryURL(folders));
    database.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  }
  void useRoot(const fs::path& root) {
    const CalendarFolderSettingsStore settings(
        OrluneDatabase::directoryURL(folders) / CalendarFolderSettingsStore::kFileName,
        CalendarFolderSettings::defaultRoot(folders));
    ASSERT_TRUE(settings.save({root, {}}));
  }
  // Runs the main thread's work until the condition holds (at most `limit`).
  bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      main.runPending();
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }
  std::int64_t generations(const char* state) {
    return database.count(std::string("SELECT COUNT(*) FROM calendar_snapshot_generations WHERE state = '") +
                          state + "'");
  }
};

TEST_F(CalendarWiringTest, ACalendarFolderIsReadAtStartAndAgainWhenAnEventFileChanges) {
  const fs::path root = *folders.applicationSupport / "calendars";
  fs::create_directories(root / "work");
  writeCalendarWiringEvent(root / "work" / "a.ics", "a");
  useRoot(root);
  CalendarWiring calendars(database.queue(), main, folders, &logger);
  EXPECT_FALSE(calendars.folderRefusal());
  calendars.start();
  ASSERT_TRUE(pumpUntil([&] { return generations("ready") >= 1; }));
  EXPECT_EQ(database.count("SELECT COUNT(*) FROM events"), 1);
  writeCalendarWiringEvent(root / "work" / "b.ics", "b");
  EXPECT_TRUE(pumpUntil([&] { return database.count("SELECT COUNT(*) FROM events") == 2; }));
}

// A folder chosen while the app runs is synced at once and watched from
// then on; the folder left is no longer read or watched.
TEST_F(CalendarWiringTest, AFolderChosenWhileRunningIsSyncedAtOnceAndWatched) {
  const fs::path first = *folders.applicationSupport / "first";
  const fs::path second = *folders.applicationSupport / "second";
  fs::create_directories(first / "work");
  fs::create_directories(second / "home");
  writeCalendarWiringEvent(first / "work" / "a.ics", "a");
  writeCalendarWiringEvent(second / "home" / "b.ics", "b");
  writeCalendarWiringEvent(second / "home" / "c.ics", "c");
  useRoot(first);
  CalendarWiring calendars(database.queue(), main, folders, &logger);
  calendars.start();
  ASSERT_TRUE(pumpUntil([&] { return database.count("SELECT COUNT(*) FROM events") == 1; }));

  useRoot(second);
  calendars.reloadFolderSettings();
  const auto homeEvents = [&] {
    return database.count("SELECT COUNT(*) FROM events WHERE event_key LIKE 'home/%'");
  };
  ASSERT_TRUE(pumpUntil([&] { return homeEvents() == 2; }));
  writeCalendarWiringEvent(second / "home" / "d.ics", "d");
  EXPECT_TRUE(pumpUntil([&] { return homeEvents() == 3; }));
  writeCalendarWiringEvent(first / "work" / "e.ics", "e");
  EXPECT_FALSE(pumpUntil(
      [&] { return database.count("SELECT COUNT(*) FROM events WHERE event_key LIKE 'work/e%'") > 0; }, 1s));

  // Choosing the app's own data folder is refused: nothing is read from it.
  useRoot(*folders.applicationSupport);
  calendars.reloadFolderSettings();
  EXPECT_EQ(calendars.folderRefusal(), VdirRootRefusal::holdsOwnData);
  EXPECT_TRUE(pumpUntil([&] { return generations("revoked") >= 1; }));
}

TEST_F(CalendarWiringTest, ARootHoldingTheAppsDataFolderIsRefusedAndReadsAsUnavailable) {
  const fs::path root = *folders.applicationSupport;  // holds the data folder
  fs::create_directories(root / "work");
  writeCalendarWiringEvent(root / "work" / "a.ics", "a");
  useRoot(root);
  CalendarWiring calendars(database.queue(), main, folders, &logger);
  EXPECT_EQ(calendars.folderRefusal(), VdirRootRefusal::holdsOwnData);
  EXPECT_NE(calendars.folderRefusalMessage().find("own data folder"), std::string_view::npos);
  bool logged = false;
  for (const auto& record : logs->records())
    logged = logged || (record.level == LogLevel::Error &&
                        record.message.find(calendars.folderRefusalMessage()) != std::string::npos);
  EXPECT_TRUE(logged);
  calendars.start();
  EXPECT_TRUE(pumpUntil([&] { return generations("revoked") >= 1; }));
  EXPECT_EQ(generations("ready"), 0);
  EXPECT_EQ(database.count("SELECT COUNT(*) FROM events"), 0);
}

}  // namespace
}  // namespace orlune
