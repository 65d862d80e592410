#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"
#include "database/sql/sql_value.h"
#include "profile/source/you_profile_named_evidence.h"
#include "profile/source/you_profile_named_evidence_functions.h"

namespace orlune {

class Connection;

// One row of the named-evidence statement: a section name with its rank and
// a JSON payload.
struct YouProfileNamedEvidenceRow {
  std::int64_t sectionOrder = 0;
  std::optional<std::int64_t> ordinal;
  std::optional<std::string> section;
  std::optional<std::string> payload;
  bool operator==(const YouProfileNamedEvidenceRow&) const = default;
};

// The per-day effects of one ranked meeting title or person.
using YouProfileNamedEffectDaysByOrdinal = std::map<std::int64_t, std::vector<YouProfileNamedEffectDay>>;

// Named values of the statement's parameters.
using YouProfileNamedSqlArguments = std::vector<std::pair<std::string, SqlValue>>;

// Measures, in one read-only statement over blocks, meeting spans, unobserved
// gaps, the working schedule and calendar events, how meetings cut into
// sustained work over one period, and names the evidence by recurring
// meeting, collaborator and tool used during Zoom meetings. Prepared once per
// load, run once, dropped.
struct YouProfileNamedEvidenceProjection {
  std::int64_t periodStart = 0;  // inclusive: start of the first civil day
  std::int64_t periodEnd = 0;    // exclusive: end of the last civil day
  bool calendarOn = false;
  bool peopleOn = false;
  YouProfileNamedEvidenceCalendar calendar;
  std::string scheduleJSON = "[]";       // working intervals of the covered days
  std::string dayBoundariesJSON = "[]";  // local midnights strictly inside the period
  bool operator==(const YouProfileNamedEvidenceProjection&) const = default;

  // The fixed values of the statement.
  static constexpr std::int64_t kMaxPauseMs = 180'000;
  static constexpr std::int64_t kSustainedMinimumMs = 900'000;
  static constexpr std::int64_t kPlacementToleranceMs = 600'000;
  static constexpr std::int64_t kDeepWorkMinimumMs = 1'500'000;
  static constexpr std::int64_t kNamedLimit = 6;
  static constexpr std::int64_t kToolLimit = 4;
  static constexpr std::int64_t kIdentitySignalVersion = 1;
  static constexpr std::int64_t kPeopleLimit = 128;
  static constexpr std::string_view kZoomSource = "zoom";
  static constexpr std::string_view kZoomBundleID = "us.zoom.xos";

  // Prepares the projection of the days firstDay…lastDay (both included,
  // bounded by periodStart and periodEnd): the working intervals of the
  // covered days and the day boundaries, only when the calendar is on and a
  // meeting span overlaps the period. Throws SqlError.
  static YouProfileNamedEvidenceProjection prepare(Connection& database, std::string_view firstDay,
                                                   std::string_view lastDay, std::int64_t periodStart,
                                                   std::int64_t periodEnd, bool calendarOn, bool peopleOn,
                                                   const YouProfileNamedEvidenceCalendar& calendar);

  // Every local midnight strictly inside [periodStart, periodEnd), each in
  // the zone in force on its day; stops at a day without a civil window.
  static std::vector<std::int64_t> dayBoundaries(std::int64_t periodStart, std::int64_t periodEnd,
                                                 const std::vector<CivilTimeEra>& eras,
                                                 const Calendar& calendar);

  // Adds the statement's SQL functions to the connection.
  void registerFunctions(Connection& database) const;

  // The statement's named arguments, after the search-bounds query. With
  // the calendar on they include the sustained work around each meeting
  // case (":caseStretchEdgesJSON"), found by one sweep over the period's
  // blocks (loadYouProfileSustainedStretches).
  YouProfileNamedSqlArguments arguments(Connection& database) const;

  // Registers the functions, runs the statement and decodes its rows.
  // Throws SqlError or DecodingError; nothing partial is returned.
  YouProfileNamedEvidence run(Connection& database) const;

  YouProfileNamedEvidence decodeRows(const std::vector<YouProfileNamedEvidenceRow>& rows) const;
  static YouProfileNamedEffectDaysByOrdinal effectDaysByOrdinal(
      const std::vector<YouProfileNamedEvidenceRow>& rows, std::string_view section);
};

// The positional arguments of a statement that uses named parameters
// (":name"): one value per distinct name, in order of first appearance in the
// text (outside literals and comments), which is how SQLite numbers them.
// Throws std::invalid_argument for a name without a value.
SqlArguments youProfileBindNamedArguments(std::string_view sql, const YouProfileNamedSqlArguments& named);

}  // namespace orlune
