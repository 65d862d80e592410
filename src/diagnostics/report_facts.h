#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "diagnostics/app_build_identity.h"
#include "diagnostics/host_facts.h"
#include "diagnostics/report_diagnostics.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class ReadConnectionPool;

// The gathering of a report's facts, in three parts so that the database
// is never read on the UI thread: the database facts (on a worker), the
// live permission and recording states (read on the main thread, where
// they live) and the host's facts; makeReportDiagnostics joins them.

// What the database tells: its size and five row counts, and the two
// feature switches.
struct ReportDatabaseFacts {
  std::optional<std::int64_t> sizeBytes;  // page_count × page_size
  std::map<ReportDiagnostics::CountedTable, std::int64_t> rowCounts;
  bool calendarFeature = false;
  bool peopleFeature = false;
  bool operator==(const ReportDatabaseFacts&) const = default;
};

// In one read, on the database's queue or on a read connection beside the
// writer (which maps the file and never waits for a write); blocks the
// caller for its length, so call it off the UI thread. A query that fails
// leaves its fact out (a switch that cannot be read is off); a read that
// fails gives no facts. Never throws.
ReportDatabaseFacts readReportDatabaseFacts(DatabaseQueue& database);
ReportDatabaseFacts readReportDatabaseFacts(ReadConnectionPool& readers);
// The same inside the caller's read.
ReportDatabaseFacts readReportDatabaseFactsIn(Connection& db);

// The permission and recording states at the moment of review.
struct ReportLiveState {
  struct Permissions {
    bool accessibilityBlocked = true;
    NotificationPermissionState notifications = NotificationPermissionState::unknown;
    CalendarPermissionState calendar = CalendarPermissionState::unknown;
    bool operator==(const Permissions&) const = default;
  };
  std::optional<Permissions> permissions;               // no monitor: none
  std::optional<RecordingController::State> recording;  // no controller: none
  bool operator==(const ReportLiveState&) const = default;
};

// Reads the two objects (either may be missing); main thread.
ReportLiveState reportLiveState(const PermissionMonitor* monitor, const RecordingController* recording);

// The machine's facts: its version, model and this build's architecture.
struct ReportHostFacts {
  std::optional<OsVersionNumbers> osVersion;
  std::optional<std::string> distributionName;
  std::optional<std::string> machineModel;
  ReportArchitecture architecture = ReportArchitecture::unknown;
  bool operator==(const ReportHostFacts&) const = default;
};

ReportHostFacts readReportHostFacts(const std::filesystem::path& root = "/");

// The report's facts: every missing or invalid fact becomes "unknown",
// nothing or a missing count; never fails.
ReportDiagnostics makeReportDiagnostics(const ReportDatabaseFacts& database, const ReportLiveState& live,
                                        const ReportHostFacts& host, const AppBuildIdentity& identity);

}  // namespace orlune
