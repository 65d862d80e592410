#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/daily_facts/you_profile_day_fact_error.h"

namespace orlune {

class Calendar;
class ChapterPlannedBlockSource;
class Connection;
class Logger;
class Row;
class StreamOwnershipSnapshot;
class StreamOwnershipSource;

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

  // ---- Derivation, inside the caller's write (nothing here opens one).

  // Derives the day from its stored blocks, unobserved spans and meeting
  // spans in its civil window (from the stored time-zone eras), replaces its
  // row, then writes its day-fact attributions and, unless the day lies
  // before the raw-detail floor, its chapter facts. Without an ownership
  // the stored one is loaded. Returns the row written. Throws
  // YouProfileDayFactFailure(invalidDay) when no window can be formed
  // (nothing written), encodingFailed, or the database error.
  static YouProfileDayFactRow deriveAndSave(std::string_view day, std::int64_t nowMs,
                                            const Calendar& calendar,
                                            const StreamOwnershipSnapshot* ownership,
                                            const ChapterPlannedBlockSource& plans, Connection& connection,
                                            const Logger* logger = nullptr);

  // Called after each stored day of a pass: (days done, days in the pass).
  using PassProgress = std::function<void(std::size_t done, std::size_t total)>;

  // Brings every stored day under the working-schedule revision now stored:
  // days on or after the raw-detail floor (every day when there is none)
  // are derived again; older days, whose blocks are gone, keep what does
  // not depend on the schedule and turn "unavailable" (with firstZone they
  // also lose their recorded figures and chapter facts). A stored day that
  // cannot be derived (no civil window, summaries that cannot be encoded)
  // does not stop the pass: its facts, attributions and chapter facts are
  // deleted, as an invalidation does, and the pass goes on. Database
  // failures end the pass and are thrown.
  // With an ownership source, each day's derivation takes the stored
  // ownership from it instead of loading its own.
  static void applyScheduleRevision(std::int64_t nowMs, const Calendar& calendar, bool firstZone,
                                    const ChapterPlannedBlockSource& plans, Connection& connection,
                                    const Logger* logger = nullptr, const PassProgress& progress = {},
                                    StreamOwnershipSource* ownership = nullptr);

  // applyScheduleRevision for one day: nothing when the day has no stored
  // row. Lets a long pass run in short writes.
  static void applyScheduleRevisionToDay(std::string_view day, std::int64_t nowMs, const Calendar& calendar,
                                         bool firstZone, const ChapterPlannedBlockSource& plans,
                                         Connection& connection, const Logger* logger = nullptr,
                                         StreamOwnershipSource* ownership = nullptr);

  // Every stored day key, ascending.
  static std::vector<std::string> storedDays(Connection& connection);
  // Deletes the day's row, its attributions and its chapter facts.
  static void deleteDerivedDay(std::string_view day, Connection& connection);
};

}  // namespace orlune
