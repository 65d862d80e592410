#include "diagnostics/report_facts.h"

#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "diagnostics/crash_field_rules.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

std::optional<std::int64_t> reportFactQuery(Connection& db, const std::string& sql) {
  try {
    return db.queryInt64(sql);
  } catch (...) {
    return std::nullopt;
  }
}

bool reportFeatureSwitch(Connection& db, MetaKey key) {
  try {
    return MetaStore::value(key, db) == std::optional<std::string>("1");
  } catch (...) {
    return false;
  }
}

ReportDiagnostics::Permission reportPermission(NotificationPermissionState state) {
  switch (state) {
    case NotificationPermissionState::notDetermined:
      return ReportDiagnostics::Permission::notAsked;
    case NotificationPermissionState::authorized:
      return ReportDiagnostics::Permission::granted;
    case NotificationPermissionState::denied:
      return ReportDiagnostics::Permission::denied;
    case NotificationPermissionState::unknown:
      break;
  }
  return ReportDiagnostics::Permission::unknown;
}

ReportDiagnostics::Permission reportPermission(CalendarPermissionState state) {
  switch (state) {
    case CalendarPermissionState::notDetermined:
      return ReportDiagnostics::Permission::notAsked;
    case CalendarPermissionState::granted:
      return ReportDiagnostics::Permission::granted;
    case CalendarPermissionState::denied:
      return ReportDiagnostics::Permission::denied;
    case CalendarPermissionState::unknown:
      break;
  }
  return ReportDiagnostics::Permission::unknown;
}

ReportDiagnostics::Recording reportRecording(const std::optional<RecordingController::State>& state) {
  if (state == RecordingController::State::recording) return ReportDiagnostics::Recording::on;
  if (state == RecordingController::State::paused) return ReportDiagnostics::Recording::paused;
  return ReportDiagnostics::Recording::off;
}

std::string reportVersionText(std::string_view text) {
  return isCrashVersionText(text) ? std::string(text) : std::string("unknown");
}

}  // namespace

ReportDatabaseFacts readReportDatabaseFactsIn(Connection& db) {
  ReportDatabaseFacts facts;
  if (const auto pages = reportFactQuery(db, "PRAGMA page_count")) {
    const auto pageSize = reportFactQuery(db, "PRAGMA page_size");
    std::int64_t bytes = 0;
    if (pageSize && !__builtin_mul_overflow(*pages, *pageSize, &bytes)) facts.sizeBytes = bytes;
  }
  // The names come from the fixed list of counted tables, never from
  // outside; table names cannot be bound.
  for (const auto table : ReportDiagnostics::kCountedTables) {
    std::optional<std::int64_t> count;
    // The blocks are counted from the per-day totals their triggers keep:
    // a few hundred rows, where counting the table walks a whole index.
    if (table == ReportDiagnostics::CountedTable::blocks) {
      count = reportFactQuery(db, "SELECT COALESCE(SUM(blocks), 0) FROM block_day_totals");
    }
    if (!count) count = reportFactQuery(db, "SELECT COUNT(*) FROM " + std::string(rawText(table)));
    if (count) facts.rowCounts[table] = *count;
  }
  facts.calendarFeature = reportFeatureSwitch(db, MetaKey::calendarEnabled);
  facts.peopleFeature = reportFeatureSwitch(db, MetaKey::peopleEnabled);
  return facts;
}

ReportDatabaseFacts readReportDatabaseFacts(DatabaseQueue& database) {
  try {
    return database.read([](Connection& db) { return readReportDatabaseFactsIn(db); });
  } catch (...) {
    return {};
  }
}

ReportDatabaseFacts readReportDatabaseFacts(ReadConnectionPool& readers) {
  try {
    return readers.read([](Connection& db) { return readReportDatabaseFactsIn(db); });
  } catch (...) {
    return {};
  }
}

ReportLiveState reportLiveState(const PermissionMonitor* monitor, const RecordingController* recording) {
  ReportLiveState state;
  if (monitor) {
    state.permissions = ReportLiveState::Permissions{
        monitor->accessibilityBlocked(), monitor->notificationPermission(), monitor->calendarPermission()};
  }
  if (recording) state.recording = recording->state();
  return state;
}

ReportHostFacts readReportHostFacts(const std::filesystem::path& root) {
  return ReportHostFacts{hostOsVersion(root), hostDistributionName(root), hostMachineModel(root),
                         buildArchitecture()};
}

ReportDiagnostics makeReportDiagnostics(const ReportDatabaseFacts& database, const ReportLiveState& live,
                                        const ReportHostFacts& host, const AppBuildIdentity& identity) {
  ReportDiagnostics out;
  out.appVersion = reportVersionText(identity.version);
  out.appBuild = reportVersionText(identity.build);
  out.macOSVersion = osVersionText(host.osVersion);
  out.distributionName = host.distributionName;
  out.architecture = host.architecture;
  out.macModel = validatedMachineModel(host.machineModel);
  if (live.permissions) {
    out.accessibility = live.permissions->accessibilityBlocked ? ReportDiagnostics::Permission::denied
                                                               : ReportDiagnostics::Permission::granted;
    out.notifications = reportPermission(live.permissions->notifications);
    out.calendarAccess = reportPermission(live.permissions->calendar);
  }
  out.recording = reportRecording(live.recording);
  out.calendarFeature = database.calendarFeature;
  out.peopleFeature = database.peopleFeature;
  if (database.sizeBytes) out.databaseMegabytes = databaseMegabytes(*database.sizeBytes);
  for (const auto& [table, count] : database.rowCounts) {
    if (count >= 0) out.rowCounts[table] = count;
  }
  return out;
}

}  // namespace orlune
