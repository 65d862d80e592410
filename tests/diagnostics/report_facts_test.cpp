#include "diagnostics/report_facts.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "database/sql/read_connection_pool.h"
#include "testing/database/migrated_test_database.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using Table = ReportDiagnostics::CountedTable;

void writeHostFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ReportFactsTest, DatabaseFactsCountTheFiveTablesAndReadTheSwitches) {
  testing::MigratedTestDatabase database;
  database.execute("INSERT INTO meta(key, value) VALUES ('calendarEnabled', '1'), ('peopleEnabled', 'yes')");
  const ReportDatabaseFacts facts = readReportDatabaseFacts(database.queue());
  ASSERT_TRUE(facts.sizeBytes);
  EXPECT_EQ(*facts.sizeBytes, database.count("PRAGMA page_count") * database.count("PRAGMA page_size"));
  EXPECT_EQ(facts.rowCounts.size(), 5u);
  EXPECT_EQ(facts.rowCounts.at(Table::blocks), database.count("SELECT COUNT(*) FROM blocks"));
  EXPECT_TRUE(facts.calendarFeature);
  EXPECT_FALSE(facts.peopleFeature);
}

// The blocks' count comes from the per-day totals; it must follow inserts,
// moves between days and deletes exactly as counting the table does.
TEST(ReportFactsTest, TheBlocksCountFollowsWritesAcrossDays) {
  testing::MigratedTestDatabase database;
  database.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES "
      "(0, 600000, 'Files', 'org.example.files', 'Other', 'app', '2026-03-01'),"
      "(600000, 900000, 'Files', 'org.example.files', 'Other', 'app', '2026-03-01'),"
      "(86400000, 86500000, 'Files', 'org.example.files', 'Other', 'app', '2026-03-02')");
  EXPECT_EQ(readReportDatabaseFacts(database.queue()).rowCounts.at(Table::blocks), 3);
  database.execute("UPDATE blocks SET day = '2026-03-03' WHERE start_ts = 0");
  database.execute("DELETE FROM blocks WHERE start_ts = 600000");
  const auto facts = readReportDatabaseFacts(database.queue());
  EXPECT_EQ(facts.rowCounts.at(Table::blocks), 2);
  EXPECT_EQ(facts.rowCounts.at(Table::blocks), database.count("SELECT COUNT(*) FROM blocks"));
}

TEST(ReportFactsTest, ReadConnectionsBesideTheWriterGiveTheSameFacts) {
  testing::MigratedTestDatabase database;
  database.execute("INSERT INTO meta(key, value) VALUES ('peopleEnabled', '1')");
  auto readers = ReadConnectionPool::open(database.path(), 1);
  EXPECT_EQ(readReportDatabaseFacts(*readers), readReportDatabaseFacts(database.queue()));
  EXPECT_TRUE(readReportDatabaseFacts(*readers).peopleFeature);
}

TEST(ReportFactsTest, AFailedCountLeavesOnlyItsTableOut) {
  testing::MigratedTestDatabase database;
  // Statements in order: page_count, page_size, then the five counts.
  database.queue().failStatementAfter(7, SQLITE_IOERR);
  const ReportDatabaseFacts facts = readReportDatabaseFacts(database.queue());
  database.queue().clearInjectedFailure();
  EXPECT_TRUE(facts.sizeBytes);
  EXPECT_EQ(facts.rowCounts.count(Table::people), 0u);
  EXPECT_EQ(facts.rowCounts.size(), 4u);
}

TEST(ReportFactsTest, AReadThatFailsGivesNoFacts) {
  testing::MigratedTestDatabase database;
  // A read asked for from inside another read of the same queue fails.
  const ReportDatabaseFacts facts =
      database.queue().read([&](Connection&) { return readReportDatabaseFacts(database.queue()); });
  EXPECT_EQ(facts, ReportDatabaseFacts{});
}

TEST(ReportFactsTest, DiagnosticsFromTheirParts) {
  ReportDatabaseFacts database;
  database.sizeBytes = 1'572'864;
  database.rowCounts = {{Table::blocks, 10}, {Table::events, -1}};
  database.peopleFeature = true;
  ReportLiveState live;
  live.permissions = ReportLiveState::Permissions{false, NotificationPermissionState::authorized,
                                                  CalendarPermissionState::notDetermined};
  live.recording = RecordingController::State::recording;
  const ReportHostFacts host{OsVersionNumbers{24, 4, 1}, std::string("Ubuntu 24.04.1 LTS"),
                             std::string("MacBookPro18,3"), ReportArchitecture::x86};

  const ReportDiagnostics d = makeReportDiagnostics(database, live, host, {"1.4.2", "87"});
  EXPECT_EQ(d.appVersion, "1.4.2");
  EXPECT_EQ(d.appBuild, "87");
  EXPECT_EQ(d.macOSVersion, "24.4.1");
  EXPECT_EQ(d.distributionName, "Ubuntu 24.04.1 LTS");
  EXPECT_EQ(d.macModel, "MacBookPro18,3");
  EXPECT_EQ(d.accessibility, ReportDiagnostics::Permission::granted);
  EXPECT_EQ(d.notifications, ReportDiagnostics::Permission::granted);
  EXPECT_EQ(d.calendarAccess, ReportDiagnostics::Permission::notAsked);
  EXPECT_EQ(d.recording, ReportDiagnostics::Recording::on);
  EXPECT_TRUE(d.peopleFeature);
  EXPECT_EQ(d.databaseMegabytes, 2);
  EXPECT_EQ(d.rowCounts, (std::map<Table, std::int64_t>{{Table::blocks, 10}}));  // negative counts dropped

  // Nothing known: every fact unknown, off or missing.
  const ReportDiagnostics none = makeReportDiagnostics({}, {}, {}, {"1.4-beta", "1.2.3.4.5"});
  EXPECT_EQ(none.appVersion, "unknown");
  EXPECT_EQ(none.appBuild, "unknown");
  EXPECT_EQ(none.macOSVersion, "unknown");
  EXPECT_EQ(none.macModel, "unknown");
  EXPECT_EQ(none.accessibility, ReportDiagnostics::Permission::unknown);
  EXPECT_EQ(none.notifications, ReportDiagnostics::Permission::unknown);
  EXPECT_EQ(none.calendarAccess, ReportDiagnostics::Permission::unknown);
  EXPECT_EQ(none.recording, ReportDiagnostics::Recording::off);
  EXPECT_EQ(none.databaseMegabytes, std::nullopt);

  const struct {
    RecordingController::State state;
    ReportDiagnostics::Recording expected;
  } states[] = {{RecordingController::State::paused, ReportDiagnostics::Recording::paused},
                {RecordingController::State::needsConsent, ReportDiagnostics::Recording::off},
                {RecordingController::State::awaitingPermission, ReportDiagnostics::Recording::off}};
  for (const auto& c : states) {
    ReportLiveState state;
    state.recording = c.state;
    EXPECT_EQ(makeReportDiagnostics({}, state, {}, {}).recording, c.expected);
  }
}

TEST(ReportFactsTest, MegabytesRoundHalvesUp) {
  EXPECT_EQ(databaseMegabytes(1'572'864), 2);
  EXPECT_EQ(databaseMegabytes(1'572'863), 1);
  EXPECT_EQ(databaseMegabytes(0), 0);
}

TEST(ReportFactsTest, MachineModelsMustLookLikeModelIdentifiers) {
  EXPECT_EQ(validatedMachineModel("MacBookPro18,3"), "MacBookPro18,3");
  for (const char* bad : {"", "Mac", "ThinkPad X1 Carbon Gen 9", "20XW0026GE", "Mac14,2\n"}) {
    EXPECT_EQ(validatedMachineModel(std::string(bad)), "unknown") << bad;
  }
  testing::TempDir root;
  EXPECT_EQ(hostMachineModel(root.path()), std::nullopt);
  writeHostFile(root / "sys/devices/virtual/dmi/id/product_name", std::string("Mac14,2\n"));
  EXPECT_EQ(hostMachineModel(root.path()), "Mac14,2");
  writeHostFile(root / "sys/devices/virtual/dmi/id/product_name", std::string("Box\xff\0tail", 9));
  EXPECT_EQ(hostMachineModel(root.path()), "Box\ufffd");
}

TEST(ReportFactsTest, OperatingSystemVersionFromOsReleaseAndTheDistributionsFile) {
  const struct {
    const char* osRelease;
    const char* ownFile;  // the distribution's own version file, when any
    const char* ownText;
    std::string expected;
  } cases[] = {
      {"ID=debian\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", "etc/debian_version", "12.11\n",
       "12.11.0"},
      {"ID=debian\nVERSION_ID=\"12\"\n", "etc/debian_version", "trixie/sid\n", "12.0.0"},
      {"ID=debian\nVERSION_ID=\"12\"\n", "etc/debian_version", "13.1\n", "12.0.0"},  // disagrees: ignored
      {"ID=ubuntu\nVERSION_ID=\"24.04\"\nVERSION=\"24.04.1 LTS (Noble Numbat)\"\n", nullptr, nullptr,
       "24.4.1"},
      {"ID=fedora\nVERSION_ID=39\n", nullptr, nullptr, "39.0.0"},
      {"ID=alpine\nVERSION_ID=3.19.1\n", "etc/alpine-release", "3.19.1\n", "3.19.1"},
      {"ID=arch\nBUILD_ID=rolling\n", nullptr, nullptr, "unknown"},
      {"# comment\nID='opensuse-leap'\nVERSION_ID='15.5'\n", nullptr, nullptr, "15.5.0"},
  };
  for (const auto& c : cases) {
    testing::TempDir root;
    writeHostFile(root / "etc/os-release", c.osRelease);
    if (c.ownFile) writeHostFile(root / c.ownFile, c.ownText);
    EXPECT_EQ(osVersionText(hostOsVersion(root.path())), c.expected) << c.osRelease;
  }
  testing::TempDir empty;
  EXPECT_EQ(hostOsVersion(empty.path()), std::nullopt);
  EXPECT_EQ(hostDistributionName(empty.path()), std::nullopt);
  writeHostFile(empty / "usr/lib/os-release", "VERSION_ID=7\n");
  EXPECT_EQ(osVersionText(hostOsVersion(empty.path())), "7.0.0");
}

TEST(ReportFactsTest, DistributionNameFromOsRelease) {
  const struct {
    std::string osRelease;
    std::optional<std::string> expected;
  } cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"NAME=\"Fedora Linux\"\nVERSION_ID=39\n", "Fedora Linux 39"},
      {"NAME=Arch\nBUILD_ID=rolling\n", "Arch"},
      {"PRETTY_NAME=\"\"\nNAME='openSUSE Leap'\nVERSION_ID='15.5'\n", "openSUSE Leap 15.5"},
      {"PRETTY_NAME=\"Bad\tname\x01\xff\"\n", "Bad name \ufffd"},
      {"PRETTY_NAME=\"" + std::string(200, 'x') + "\"\n", std::string(120, 'x')},
      {"PRETTY_NAME=\"" + std::string(119, 'x') + "\u00e9\"\n", std::string(119, 'x')},
      {"VERSION_ID=12\n", std::nullopt},
  };
  for (const auto& c : cases) {
    testing::TempDir root;
    writeHostFile(root / "etc/os-release", c.osRelease);
    EXPECT_EQ(hostDistributionName(root.path()), c.expected) << c.osRelease;
  }
}

TEST(ReportFactsTest, TheReviewNamesTheDistributionWithTheVersionSent) {
  ReportDiagnostics d;
  EXPECT_EQ(d.distributionText(), "unknown");
  d.macOSVersion = "12.11.0";
  EXPECT_EQ(d.distributionText(), "12.11.0");
  d.distributionName = "Debian GNU/Linux 12 (bookworm)";
  EXPECT_EQ(d.distributionText(), "Debian GNU/Linux 12 (bookworm), version 12.11.0");
  EXPECT_EQ(d.reviewRows().at(1),
            (std::pair<std::string, std::string>{"Linux distribution", d.distributionText()}));
  // Only the numbers are sent.
  EXPECT_EQ(encodeReportDiagnostics(d).at("macOSVersion"), "12.11.0");
  EXPECT_EQ(encodeReportDiagnostics(d).dump().find("bookworm"), std::string::npos);
  d.macOSVersion = "unknown";
  EXPECT_EQ(d.distributionText(), "Debian GNU/Linux 12 (bookworm)");
}

}  // namespace
}  // namespace orlune
