#include "profile/source/you_profile_named_evidence_projection.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "database/sql/sql_error.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/source/you_profile_named_evidence_statement.h"
#include "profile/source/you_profile_sustained_stretches.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {

namespace {

using NamedEvidenceJson = nlohmann::json;

constexpr std::string_view kNamedEvidenceCoveredDays =
    "SELECT day FROM you_profile_day_facts\n"
    "WHERE day >= ? AND day <= ?\n"
    "  AND derivation_version = ?\n"
    "  AND schedule_revision = ?\n"
    "  AND coverage_state = 'covered'\n"
    "  AND covered_ms = expected_ms\n"
    "ORDER BY day";

constexpr std::string_view kNamedEvidenceBoundsQuery =
    "SELECT (SELECT coalesce(max(end_ts - start_ts), 0) FROM blocks) AS block_ms,\n"
    "  (SELECT coalesce(max(end_ts - start_ts), 0) FROM meeting_spans) AS span_ms,\n"
    "  (SELECT coalesce(max(end_ts - start_ts), 0) FROM day_events WHERE kind = 'unobserved') AS gap_ms";

constexpr std::string_view kNamedEvidenceCandidatePeople =
    "SELECT COUNT(*) FROM (SELECT 1 FROM people WHERE kind = 'person' LIMIT ?)";

[[noreturn]] void failNamedEvidencePayload(const std::string& reason) {
  throw DecodingError("payload", reason);
}

NamedEvidenceJson parseNamedEvidencePayload(const YouProfileNamedEvidenceRow& row) {
  if (!row.payload) failNamedEvidencePayload("missing payload of section " + row.section.value_or(""));
  NamedEvidenceJson json = NamedEvidenceJson::parse(*row.payload, nullptr, false);
  if (json.is_discarded() || !json.is_object()) failNamedEvidencePayload("payload is not a JSON object");
  return json;
}

std::int64_t namedPayloadInteger(const NamedEvidenceJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_number_integer()) {
    failNamedEvidencePayload(std::string("\"") + key + "\" is not an integer");
  }
  return it->get<std::int64_t>();
}

std::optional<std::int64_t> namedPayloadOptionalInteger(const NamedEvidenceJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) failNamedEvidencePayload(std::string("\"") + key + "\" is not an integer");
  return it->get<std::int64_t>();
}

std::string namedPayloadText(const NamedEvidenceJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string())
    failNamedEvidencePayload(std::string("\"") + key + "\" is not text");
  return it->get<std::string>();
}

std::optional<std::string> namedPayloadOptionalText(const NamedEvidenceJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) failNamedEvidencePayload(std::string("\"") + key + "\" is not text");
  return it->get<std::string>();
}

YouProfileNamedEffectDay decodeNamedEffectDay(const NamedEvidenceJson& json) {
  return YouProfileNamedEffectDay{namedPayloadText(json, "day"),
                                  namedPayloadInteger(json, "splitCount"),
                                  namedPayloadInteger(json, "followingFreeCount"),
                                  namedPayloadInteger(json, "followingFreeMs"),
                                  namedPayloadInteger(json, "recoveredCount"),
                                  namedPayloadInteger(json, "recoveryMs")};
}

YouProfileNamedMeetingEvidence decodeNamedMeetingPayload(const NamedEvidenceJson& json) {
  YouProfileNamedMeetingEvidence meeting;
  meeting.title = namedPayloadText(json, "title");
  meeting.detectedMeetingCount = namedPayloadInteger(json, "detectedMeetingCount");
  meeting.detectedWeekCount = namedPayloadInteger(json, "detectedWeekCount");
  meeting.detectedMeetingMs = namedPayloadInteger(json, "detectedMeetingMs");
  meeting.splitCount = namedPayloadInteger(json, "splitCount");
  meeting.splitWeekCount = namedPayloadInteger(json, "splitWeekCount");
  meeting.edgeCount = namedPayloadInteger(json, "edgeCount");
  meeting.recoveredCount = namedPayloadInteger(json, "recoveredCount");
  meeting.recoveryWeekCount = namedPayloadInteger(json, "recoveryWeekCount");
  meeting.censoredRecoveryCount = namedPayloadInteger(json, "censoredRecoveryCount");
  meeting.meanRecoveryMs = namedPayloadOptionalInteger(json, "meanRecoveryMs");
  return meeting;
}

YouProfileCollaboratorEvidence decodeNamedCollaboratorPayload(const NamedEvidenceJson& json) {
  YouProfileCollaboratorEvidence person;
  person.displayName = namedPayloadText(json, "displayName");
  person.detectedMeetingCount = namedPayloadInteger(json, "detectedMeetingCount");
  person.detectedWeekCount = namedPayloadInteger(json, "detectedWeekCount");
  person.detectedMeetingMs = namedPayloadInteger(json, "detectedMeetingMs");
  person.splitCount = namedPayloadInteger(json, "splitCount");
  person.splitWeekCount = namedPayloadInteger(json, "splitWeekCount");
  person.followingFreeCount = namedPayloadInteger(json, "followingFreeCount");
  person.followingFreeWeekCount = namedPayloadInteger(json, "followingFreeWeekCount");
  person.meanFollowingFreeMs = namedPayloadOptionalInteger(json, "meanFollowingFreeMs");
  person.recoveredCount = namedPayloadInteger(json, "recoveredCount");
  person.recoveryWeekCount = namedPayloadInteger(json, "recoveryWeekCount");
  person.censoredRecoveryCount = namedPayloadInteger(json, "censoredRecoveryCount");
  person.meanRecoveryMs = namedPayloadOptionalInteger(json, "meanRecoveryMs");
  return person;
}

YouProfileZoomObservedToolEvidence decodeNamedToolPayload(const NamedEvidenceJson& json) {
  YouProfileZoomObservedToolEvidence tool;
  tool.toolKey = namedPayloadText(json, "toolKey");
  tool.name = namedPayloadText(json, "name");
  tool.bundleID = namedPayloadText(json, "bundleID");
  tool.siteDomain = namedPayloadOptionalText(json, "siteDomain");
  tool.meetingCount = namedPayloadInteger(json, "meetingCount");
  tool.activeMs = namedPayloadInteger(json, "activeMs");
  return tool;
}

bool namedEvidenceParameterCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool namedEffectDayPrecedes(const YouProfileNamedEffectDay& left, const YouProfileNamedEffectDay& right) {
  return left.day < right.day;
}

}  // namespace

SqlArguments youProfileBindNamedArguments(std::string_view sql, const YouProfileNamedSqlArguments& named) {
  std::vector<std::string> order;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A literal or quoted name: skip to its closing quote (doubled quotes
      // inside close and reopen it, which skips the same way).
      std::size_t close = sql.find(c, i + 1);
      i = close == std::string_view::npos ? sql.size() : close;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      std::size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end;
    } else if (c == ':' && i + 1 < sql.size() && namedEvidenceParameterCharacter(sql[i + 1])) {
      std::size_t end = i + 1;
      while (end < sql.size() && namedEvidenceParameterCharacter(sql[end])) ++end;
      std::string name(sql.substr(i + 1, end - i - 1));
      if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(std::move(name));
      i = end - 1;
    }
  }
  SqlArguments arguments;
  arguments.reserve(order.size());
  for (const auto& name : order) {
    auto it =
        std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == named.end()) throw std::invalid_argument("no value for the SQL parameter :" + name);
    arguments.push_back(it->second);
  }
  return arguments;
}

YouProfileNamedEvidenceProjection YouProfileNamedEvidenceProjection::prepare(
    Connection& database, std::string_view firstDay, std::string_view lastDay, std::int64_t periodStart,
    std::int64_t periodEnd, bool calendarOn, bool peopleOn, const YouProfileNamedEvidenceCalendar& calendar) {
  YouProfileNamedEvidenceProjection projection;
  projection.periodStart = periodStart;
  projection.periodEnd = periodEnd;
  projection.calendarOn = calendarOn;
  projection.peopleOn = peopleOn;
  projection.calendar = calendar;
  if (!calendarOn) return projection;

  const bool anyMeeting =
      database
          .queryInt64("SELECT EXISTS(\n  SELECT 1 FROM meeting_spans\n  WHERE start_ts < ? AND end_ts > ?\n)",
                      sqlArguments(periodEnd, periodStart))
          .value_or(0) != 0;
  if (!anyMeeting) return projection;

  const auto schedule = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, database));
  if (!schedule.evidenceCompatibleRevision) return projection;

  std::vector<std::string> coveredDays;
  database.forEach(kNamedEvidenceCoveredDays,
                   sqlArguments(firstDay, lastDay, YouProfileDayFactRow::kDerivationVersion,
                                *schedule.evidenceCompatibleRevision),
                   [&](const Row& row) { coveredDays.push_back(row.text("day")); });

  const auto eras = CivilTimeEras::load(database);
  NamedEvidenceJson intervals = NamedEvidenceJson::array();
  for (const auto& day : coveredDays) {
    auto window = CivilTimeEras::window(day, eras, calendar.calendar);
    if (!window) continue;
    std::vector<WorkingScheduleInterval> working;
    try {
      working = schedule.schedule.intervals(day, window->calendar);
    } catch (const WorkingScheduleValidationFailure&) {
      continue;
    }
    for (const auto& interval : working) {
      intervals.push_back(NamedEvidenceJson{{"dayStart", window->start},
                                            {"dayEnd", window->end},
                                            {"start", interval.startMs},
                                            {"end", interval.endMs}});
    }
  }
  projection.scheduleJSON = intervals.dump();
  projection.dayBoundariesJSON =
      NamedEvidenceJson(dayBoundaries(periodStart, periodEnd, eras, calendar.calendar)).dump();
  return projection;
}

std::vector<std::int64_t> YouProfileNamedEvidenceProjection::dayBoundaries(
    std::int64_t periodStart, std::int64_t periodEnd, const std::vector<CivilTimeEra>& eras,
    const Calendar& calendar) {
  std::vector<std::int64_t> boundaries;
  if (periodStart >= periodEnd) return boundaries;
  const YouProfileEraZones zones(eras, calendar);
  std::int64_t t = periodStart;
  while (true) {
    const std::string day = dayKey(t, zones.at(t));
    auto window = CivilTimeEras::window(day, eras, calendar);
    if (!window) break;
    const std::int64_t next = window->end;
    if (next <= t || next >= periodEnd) break;
    boundaries.push_back(next);
    t = next;
  }
  return boundaries;
}

void YouProfileNamedEvidenceProjection::registerFunctions(Connection& database) const {
  registerNamedEvidenceFunctions(database, calendar, calendarOn, peopleOn);
}

YouProfileNamedSqlArguments YouProfileNamedEvidenceProjection::arguments(Connection& database) const {
  std::int64_t blockMs = 0;
  std::int64_t spanMs = 0;
  std::int64_t gapMs = 0;
  database.forEach(kNamedEvidenceBoundsQuery, {}, [&](const Row& row) {
    blockMs = row.optionalInt64("block_ms").value_or(0);
    spanMs = row.optionalInt64("span_ms").value_or(0);
    gapMs = row.optionalInt64("gap_ms").value_or(0);
  });
  // The sustained work around each meeting case, from one sweep over the
  // period's blocks. Only the named parts read the impacts of meetings, so
  // without the calendar the sweep is not needed.
  std::string caseEdgesJSON = "[]";
  if (calendarOn) {
    YouProfileStretchSweepInput sweep;
    sweep.periodStart = periodStart;
    sweep.periodEnd = periodEnd;
    sweep.blockSearchStart = periodStart - blockMs;
    sweep.spanSearchStart = periodStart - spanMs;
    sweep.gapSearchStart = periodStart - gapMs;
    const auto boundaries = NamedEvidenceJson::parse(dayBoundariesJSON, nullptr, false);
    if (boundaries.is_array()) {
      for (const auto& boundary : boundaries) {
        if (boundary.is_number_integer()) sweep.dayBoundaries.push_back(boundary.get<std::int64_t>());
      }
    }
    sweep.maxPauseMs = kMaxPauseMs;
    sweep.sustainedMinimumMs = kSustainedMinimumMs;
    sweep.placementToleranceMs = kPlacementToleranceMs;
    caseEdgesJSON = youProfileCaseStretchEdgesJson(loadYouProfileSustainedStretches(database, sweep).cases);
  }
  return {
      {"periodStart", periodStart},
      {"periodEnd", periodEnd},
      {"longestBlockMs", blockMs},
      {"blockSearchStart", periodStart - blockMs},
      {"spanSearchStart", periodStart - spanMs},
      {"gapSearchStart", periodStart - gapMs},
      {"scheduleJSON", scheduleJSON},
      {"dayBoundariesJSON", dayBoundariesJSON},
      {"maxPauseMs", kMaxPauseMs},
      {"sustainedMinimumMs", kSustainedMinimumMs},
      {"placementToleranceMs", kPlacementToleranceMs},
      {"deepWorkMinimumMs", kDeepWorkMinimumMs},
      {"namedLimit", kNamedLimit},
      {"toolLimit", kToolLimit},
      {"identitySignalVersion", kIdentitySignalVersion},
      {"zoomSource", std::string(kZoomSource)},
      {"zoomBundleID", std::string(kZoomBundleID)},
      {"caseStretchEdgesJSON", caseEdgesJSON},
  };
}

YouProfileNamedEvidence YouProfileNamedEvidenceProjection::run(Connection& database) const {
  registerFunctions(database);
  const std::string sql = youProfileNamedEvidenceStatement(calendarOn, peopleOn);
  const SqlArguments bound = youProfileBindNamedArguments(sql, arguments(database));
  std::vector<YouProfileNamedEvidenceRow> rows;
  database.forEach(sql, bound, [&](const Row& row) {
    if (!row.hasColumn("payload")) throw DecodingError("payload", "missing column");
    rows.push_back(YouProfileNamedEvidenceRow{row.optionalInt64("section_order").value_or(0),
                                              row.optionalInt64("ordinal"), row.optionalText("section"),
                                              row.optionalText("payload")});
  });
  YouProfileNamedEvidence evidence = decodeRows(rows);
  if (calendarOn && peopleOn) {
    evidence.collaboratorsOverPeopleLimit =
        database.queryInt64(kNamedEvidenceCandidatePeople, sqlArguments(kPeopleLimit + 1)).value_or(0) >
        kPeopleLimit;
  }
  return evidence;
}

YouProfileNamedEffectDaysByOrdinal YouProfileNamedEvidenceProjection::effectDaysByOrdinal(
    const std::vector<YouProfileNamedEvidenceRow>& rows, std::string_view section) {
  YouProfileNamedEffectDaysByOrdinal days;
  for (const auto& row : rows) {
    if (row.section != section) continue;
    days[row.ordinal.value_or(0)].push_back(decodeNamedEffectDay(parseNamedEvidencePayload(row)));
  }
  for (auto& [ordinal, list] : days) std::stable_sort(list.begin(), list.end(), namedEffectDayPrecedes);
  return days;
}

YouProfileNamedEvidence YouProfileNamedEvidenceProjection::decodeRows(
    const std::vector<YouProfileNamedEvidenceRow>& rows) const {
  YouProfileNamedEvidence evidence;
  evidence.calendarAvailable = calendarOn;
  evidence.peopleAvailable = calendarOn && peopleOn;

  std::int64_t zoomEligibleCount = 0;
  YouProfileZoomParallelActivityEvidence zoom;
  auto summary =
      std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.section == "summary"; });
  if (summary != rows.end()) {
    const auto json = parseNamedEvidencePayload(*summary);
    evidence.genericDetectedMeetingCount = namedPayloadInteger(json, "genericDetectedMeetingCount");
    zoomEligibleCount = namedPayloadInteger(json, "zoomEligibleCount");
    zoom.totalEligibleMeetingCount = zoomEligibleCount;
    zoom.meetingsWithOtherAppActivityCount = namedPayloadInteger(json, "meetingsWithOtherApps");
    zoom.eligibleMeetingMs = namedPayloadInteger(json, "zoomEligibleMs");
    zoom.otherAppActiveMs = namedPayloadInteger(json, "otherAppMs");
  }

  auto meetingDays = effectDaysByOrdinal(rows, "meeting-day");
  auto collaboratorDays = effectDaysByOrdinal(rows, "collaborator-day");
  for (const auto& row : rows) {
    if (row.section == "meeting") {
      auto meeting = decodeNamedMeetingPayload(parseNamedEvidencePayload(row));
      if (auto days = meetingDays.find(row.ordinal.value_or(0)); days != meetingDays.end()) {
        meeting.effectDays = days->second;
      }
      evidence.meetings.push_back(std::move(meeting));
    } else if (row.section == "collaborator") {
      auto person = decodeNamedCollaboratorPayload(parseNamedEvidencePayload(row));
      if (auto days = collaboratorDays.find(row.ordinal.value_or(0)); days != collaboratorDays.end()) {
        person.effectDays = days->second;
      }
      evidence.collaborators.push_back(std::move(person));
    } else if (row.section == "zoom-tool") {
      auto tool = decodeNamedToolPayload(parseNamedEvidencePayload(row));
      if (zoom.observedTools.size() < static_cast<std::size_t>(kToolLimit)) {
        zoom.observedTools.push_back(std::move(tool));
      }
    } else if (row.section == "zoom-day") {
      const auto json = parseNamedEvidencePayload(row);
      zoom.days.push_back(YouProfileZoomDay{namedPayloadText(json, "day"), namedPayloadInteger(json, "cases"),
                                            namedPayloadInteger(json, "otherAppMs")});
    }
  }
  std::stable_sort(
      zoom.days.begin(), zoom.days.end(),
      [](const YouProfileZoomDay& left, const YouProfileZoomDay& right) { return left.day < right.day; });
  if (zoomEligibleCount >= 1) evidence.zoomParallelActivity = std::move(zoom);
  return evidence;
}

}  // namespace orlune
