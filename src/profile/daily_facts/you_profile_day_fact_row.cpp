#include "profile/daily_facts/you_profile_day_fact_row.h"

#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "profile/daily_facts/you_profile_summary_json.h"

namespace orlune {

YouProfileDayFactRow YouProfileDayFactRow::fromResult(std::string day,
                                                      const YouProfileAnalytics::Result& result,
                                                      std::int64_t finalizedTs,
                                                      std::optional<std::int64_t> scheduleRevision,
                                                      bool civilTimeDiscontinuity, bool zoneAssumed) {
  using YouProfileAnalytics::encodeSummary;
  YouProfileDayFactRow row;
  row.day = std::move(day);
  row.derivationVersion = kDerivationVersion;
  row.finalizedTs = finalizedTs;
  row.scheduleRevision = scheduleRevision;
  row.coverageState = std::string(YouProfileAnalytics::rawValue(result.coverageState));
  row.expectedMs = result.expectedMs;
  row.coveredMs = result.coveredMs;
  row.meetingFreeMs = result.meetingFreeMs;
  row.activeMeetingFreeMs = result.activeMeetingFreeMs;
  row.recordedMs = result.recordedMs;
  row.activeRecordedMs = result.activeRecordedMs;
  if (result.workModes) row.workModesJSON = encodeSummary(*result.workModes);
  if (result.streamSupport) row.streamSupportJSON = encodeSummary(*result.streamSupport);
  if (result.focusSupport) row.focusSupportJSON = encodeSummary(*result.focusSupport);
  row.meetingPlacementJSON = encodeSummary(result.meetingPlacement);
  row.meetingRecoveryJSON = encodeSummary(result.meetingRecovery);
  row.ordinaryRecoveryJSON = encodeSummary(result.ordinaryRecovery);
  row.browserFragmentationJSON = encodeSummary(result.browserFragmentation);
  row.researchCreationJSON = encodeSummary(result.researchCreation);
  if (result.offSchedule) row.offScheduleJSON = encodeSummary(*result.offSchedule);
  row.civilTimeDiscontinuity = civilTimeDiscontinuity;
  row.zoneAssumed = zoneAssumed;
  return row;
}

YouProfileDayFactRow YouProfileDayFactRow::decode(const Row& row) {
  YouProfileDayFactRow out;
  out.day = row.text("day");
  out.derivationVersion = row.int64("derivation_version");
  out.finalizedTs = row.int64("finalized_ts");
  out.scheduleRevision = row.optionalInt64("schedule_revision");
  out.coverageState = row.text("coverage_state");
  out.expectedMs = row.optionalInt64("expected_ms");
  out.coveredMs = row.optionalInt64("covered_ms");
  out.meetingFreeMs = row.optionalInt64("meeting_free_ms");
  out.activeMeetingFreeMs = row.optionalInt64("active_meeting_free_ms");
  out.recordedMs = row.optionalInt64("recorded_ms");
  out.activeRecordedMs = row.optionalInt64("active_recorded_ms");
  out.workModesJSON = row.optionalText("work_modes_json");
  out.streamSupportJSON = row.optionalText("stream_support_json");
  out.focusSupportJSON = row.optionalText("focus_support_json");
  out.meetingPlacementJSON = row.text("meeting_placement_json");
  out.meetingRecoveryJSON = row.text("meeting_recovery_json");
  out.ordinaryRecoveryJSON = row.text("ordinary_recovery_json");
  out.browserFragmentationJSON = row.text("browser_fragmentation_json");
  out.researchCreationJSON = row.text("research_creation_json");
  out.offScheduleJSON = row.optionalText("off_schedule_json");
  out.civilTimeDiscontinuity = row.boolean("civil_time_discontinuity");
  out.zoneAssumed = row.boolean("zone_assumed");
  return out;
}

std::optional<YouProfileDayFactRow> YouProfileDayFactRow::fetch(std::string_view day,
                                                                Connection& connection) {
  return connection.fetchOne<YouProfileDayFactRow>("SELECT * FROM you_profile_day_facts WHERE day = ?",
                                                   sqlArguments(day), &YouProfileDayFactRow::decode);
}

void YouProfileDayFactRow::save(Connection& connection) const {
  connection.run(
      "INSERT OR REPLACE INTO you_profile_day_facts (day, derivation_version, finalized_ts, "
      "schedule_revision, "
      "coverage_state, expected_ms, covered_ms, meeting_free_ms, active_meeting_free_ms, work_modes_json, "
      "stream_support_json, focus_support_json, meeting_placement_json, meeting_recovery_json, "
      "ordinary_recovery_json, browser_fragmentation_json, research_creation_json, off_schedule_json, "
      "civil_time_discontinuity, zone_assumed, recorded_ms, active_recorded_ms) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      sqlArguments(day, derivationVersion, finalizedTs, scheduleRevision, coverageState, expectedMs,
                   coveredMs, meetingFreeMs, activeMeetingFreeMs, workModesJSON, streamSupportJSON,
                   focusSupportJSON, meetingPlacementJSON, meetingRecoveryJSON, ordinaryRecoveryJSON,
                   browserFragmentationJSON, researchCreationJSON, offScheduleJSON, civilTimeDiscontinuity,
                   zoneAssumed, recordedMs, activeRecordedMs));
}

}  // namespace orlune
