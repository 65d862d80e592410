#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/daily_facts/you_profile_day_fact_error.h"

namespace orlune {

class Connection;
class Row;

// One row of you_profile_day_facts: the stored analytics of one local day,
// with the derivation version and working-schedule revision it was measured
// under. Summaries are stored as their JSON text (sorted keys, no white
// space); the four optional summaries are NULL when the result has none.
struct YouProfileDayFactRow {
  static constexpr std::int64_t kDerivationVersion = 7;

  std::string day;
  std::int64_t derivationVersion = kDerivationVersion;
  std::int64_t finalizedTs = 0;
  std::optional<std::int64_t> scheduleRevision;
  std::string coverageState;
  std::optional<std::int64_t> expectedMs;
  std::optional<std::int64_t> coveredMs;
  std::optional<std::int64_t> meetingFreeMs;
  std::optional<std::int64_t> activeMeetingFreeMs;
  std::optional<std::int64_t> recordedMs;
  std::optional<std::int64_t> activeRecordedMs;
  std::optional<std::string> workModesJSON;
  std::optional<std::string> streamSupportJSON;
  std::optional<std::string> focusSupportJSON;
  std::string meetingPlacementJSON = "{}";
  std::string meetingRecoveryJSON = "{}";
  std::string ordinaryRecoveryJSON = "{}";
  std::string browserFragmentationJSON = "{}";
  std::string researchCreationJSON = "{}";
  std::optional<std::string> offScheduleJSON;
  bool civilTimeDiscontinuity = false;
  bool zoneAssumed = false;
  bool operator==(const YouProfileDayFactRow&) const = default;

  // The row of an analysed day (derivation version 7). The result's
  // meetingMs has no column. Throws YouProfileDayFactFailure(encodingFailed).
  static YouProfileDayFactRow fromResult(std::string day, const YouProfileAnalytics::Result& result,
                                         std::int64_t finalizedTs,
                                         std::optional<std::int64_t> scheduleRevision,
                                         bool civilTimeDiscontinuity, bool zoneAssumed);

  // Decodes a row by column name; throws DecodingError.
  static YouProfileDayFactRow decode(const Row& row);
  static std::optional<YouProfileDayFactRow> fetch(std::string_view day, Connection& connection);

  // Writes all 22 columns, replacing the day's row when there is one. A row
  // that breaks a CHECK of the table is refused (SqlError).
  void save(Connection& connection) const;
};

}  // namespace orlune
