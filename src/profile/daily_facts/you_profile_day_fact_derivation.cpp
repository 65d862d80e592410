#include "profile/daily_facts/you_profile_day_fact_derivation.h"

#include <algorithm>
#include <map>

#include "base/calendar.h"
#include "base/logger.h"
#include "base/unicode_text.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"
#include "database/records/block.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/day/day_block_reads.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_ownership_source.h"
#include "profile/daily_facts/snapshot_stream_owner_lookup.h"
#include "profile/daily_facts/you_profile_activity.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {
namespace {

namespace DerivationAnalytics = YouProfileAnalytics;

constexpr std::int64_t kDerivationCivilDayMs = 86'400'000;

DerivationAnalytics::Intervals derivationSpans(Connection& connection, std::string_view sql,
                                               const CivilDayWindow& window) {
  DerivationAnalytics::Intervals out;
  connection.forEach(sql, sqlArguments(window.end, window.start), [&](const Row& row) {
    out.push_back({row.int64("start_ts"), row.int64("end_ts")});
  });
  return out;
}

// The blocks overlapping the window, by start. A block that overlaps it
// starts at most the longest block's length before it, so the length index
// bounds the start index's range on both sides.
std::vector<Block> derivationBlocks(Connection& connection, const CivilDayWindow& window) {
  const std::int64_t longest = std::max<std::int64_t>(
      0, connection.queryInt64("SELECT end_ts - start_ts FROM blocks ORDER BY end_ts - start_ts DESC LIMIT 1")
             .value_or(0));
  auto rows = connection.fetchAll<BlockRow>(
      "SELECT * FROM blocks WHERE start_ts < ? AND start_ts >= ? AND end_ts > ? ORDER BY start_ts, id",
      sqlArguments(window.end, window.start - longest, window.start), BlockRow::decode);
  return DayBlockReads::fetchAll(std::move(rows), connection);
}

// The lower-cased application identifier of each block → the stored name
// of its application, the later block winning.
std::map<std::string, std::string> derivationAppNames(const std::vector<Block>& blocks) {
  std::map<std::string, std::string> out;
  for (const Block& block : blocks) {
    out[toLowercase(block.bundleID)] = block.sourceAppName ? *block.sourceAppName : block.appName;
  }
  return out;
}

bool derivationCivilTimeDiscontinuity(bool namedByMeta, std::string_view day, const CivilDayWindow& window,
                                      std::optional<std::int64_t> dayStart, Connection& connection) {
  const bool stored =
      connection
          .queryInt64("SELECT civil_time_discontinuity FROM you_profile_day_facts WHERE day = ?",
                      sqlArguments(day))
          .value_or(0) == 1;
  if (namedByMeta || stored) return true;
  if (window.crossesZoneChange) return true;
  if (!dayStart) return false;
  const auto next = nextLocalMidnight(*dayStart, window.calendar);
  return next && *next - *dayStart != kDerivationCivilDayMs;
}

// The day's raw detail is gone: everything that depends on the schedule is
// cleared under the new revision; with firstZone the recorded figures and
// chapter facts go as well.
void markDayUnavailable(const std::string& day, std::optional<std::int64_t> revision,
                        std::optional<bool> zoneAssumed, bool firstZone, Connection& connection,
                        const Logger* logger) {
  connection.run(
      "UPDATE you_profile_day_facts SET schedule_revision = ?, coverage_state = 'unavailable', "
      "expected_ms = NULL, covered_ms = NULL, meeting_free_ms = NULL, active_meeting_free_ms = NULL, "
      "work_modes_json = NULL, stream_support_json = NULL, focus_support_json = NULL, "
      "meeting_recovery_json = '{}', ordinary_recovery_json = '{}', off_schedule_json = NULL, "
      "zone_assumed = COALESCE(?, zone_assumed) WHERE day = ?",
      sqlArguments(revision, zoneAssumed, day));
  if (firstZone) {
    if (connection.tableExists("you_profile_chapter_facts")) {
      connection.run("DELETE FROM you_profile_chapter_facts WHERE day = ?", sqlArguments(day));
      YouProfileAttribution::deleteChapterFamilies(day, connection);
    }
    connection.run(
        "UPDATE you_profile_day_facts SET recorded_ms = NULL, active_recorded_ms = NULL, "
        "meeting_placement_json = '{}', browser_fragmentation_json = '{}', research_creation_json = '{}' "
        "WHERE day = ?",
        sqlArguments(day));
  }
  if (connection.tableExists("you_profile_attribution_days")) {
    if (const auto row = YouProfileDayFactRow::fetch(day, connection)) {
      YouProfileAttribution::saveUnavailableDay(*row, connection, logger);
    }
  }
}

}  // namespace

YouProfileDayFactRow YouProfileDayFactRow::deriveAndSave(std::string_view day, std::int64_t nowMs,
                                                         const Calendar& calendar,
                                                         const StreamOwnershipSnapshot* ownership,
                                                         const ChapterPlannedBlockSource& plans,
                                                         Connection& connection, const Logger* logger) {
  const auto window = CivilTimeEras::window(day, CivilTimeEras::load(connection), calendar);
  if (!window) throw YouProfileDayFactFailure(YouProfileDayFactError::invalidDay);
  const Calendar& dayCalendar = window->calendar;

  const WorkingScheduleState schedule =
      WorkingScheduleState::decode(MetaStore::value(MetaStore::Key::workingSchedule, connection));
  const auto& revision = schedule.evidenceCompatibleRevision;

  DerivationAnalytics::DayInput input;
  for (const auto& interval : schedule.schedule.intervals(day, dayCalendar)) {
    input.schedule.push_back({interval.startMs, interval.endMs});
  }
  input.unobserved = derivationSpans(
      connection,
      "SELECT start_ts, end_ts FROM day_events WHERE kind = 'unobserved' AND start_ts < ? AND end_ts > ?",
      *window);
  input.meetings = derivationSpans(
      connection, "SELECT start_ts, end_ts FROM meeting_spans WHERE start_ts < ? AND end_ts > ?", *window);
  const std::vector<Block> blocks = derivationBlocks(connection, *window);

  std::optional<StreamOwnershipSnapshot> loaded;
  if (ownership == nullptr) ownership = &loaded.emplace(StreamOwnershipSnapshot::load(connection));
  const SnapshotStreamOwnerLookup owners(*ownership);
  input.activities.reserve(blocks.size());
  for (const Block& block : blocks)
    input.activities.push_back(DerivationAnalytics::activityFromBlock(block, owners));

  const auto recordSince = MetaStore::observationRecordSince(connection);
  const auto dayStart = dayStartMs(day, dayCalendar);
  const bool inRecord = recordSince && dayStart && *recordSince <= *dayStart && *dayStart < window->end;
  input.available = inRecord && revision.has_value();

  const bool namedByMeta =
      MetaStore::value(MetaStore::Key::youProfileCivilTimeDiscontinuityDay, connection) == std::string(day);
  input.civilTimeDiscontinuity =
      derivationCivilTimeDiscontinuity(namedByMeta, day, *window, dayStart, connection);
  input.windowStart = window->start;
  input.windowEnd = window->end;
  input.calendar = dayCalendar;

  const auto result = DerivationAnalytics::analyzeDay(input);
  // Every summary is encoded here, before the first write.
  YouProfileDayFactRow row = fromResult(std::string(day), result, nowMs, revision,
                                        input.civilTimeDiscontinuity, window->zoneAssumed);
  row.save(connection);

  if (connection.tableExists("you_profile_attribution_days")) {
    YouProfileAttribution::saveDayFactFamilies(row, input.activities, input.unobserved, input.meetings,
                                               window->start, window->end, derivationAppNames(blocks),
                                               connection, logger);
  }

  const auto floor = MetaStore::rawDetailFloorDay(dayKey(nowMs, dayCalendar), connection);
  if ((!floor || day >= std::string_view(*floor)) && connection.tableExists("you_profile_chapter_facts")) {
    YouProfileChapterFactRow::deriveAndSave(day, window->start, window->end, dayCalendar, blocks, *ownership,
                                            input.unobserved, input.meetings, plans, connection, logger);
  }

  if (namedByMeta)
    MetaStore::setValue(MetaStore::Key::youProfileCivilTimeDiscontinuityDay, std::nullopt, connection);
  return row;
}

std::vector<std::string> YouProfileDayFactRow::storedDays(Connection& connection) {
  return connection.fetchAll<std::string>("SELECT day FROM you_profile_day_facts ORDER BY day", {},
                                          [](const Row& row) { return row.text("day"); });
}

void YouProfileDayFactRow::deleteDerivedDay(std::string_view day, Connection& connection) {
  connection.run("DELETE FROM you_profile_day_facts WHERE day = ?", sqlArguments(day));
  if (connection.tableExists("you_profile_attribution_days"))
    YouProfileAttribution::deleteDay(day, connection);
  if (connection.tableExists("you_profile_chapter_facts")) {
    connection.run("DELETE FROM you_profile_chapter_facts WHERE day = ?", sqlArguments(day));
    YouProfileAttribution::deleteChapterFamilies(day, connection);
  }
}

namespace {

// What a schedule pass reads once for all its days.
struct SchedulePassContext {
  std::optional<std::string> floor;
  std::optional<std::int64_t> revision;
  std::optional<std::vector<CivilTimeEra>> eras;
  StreamOwnershipSource* ownership = nullptr;  // nullptr: each day loads its own
};

SchedulePassContext loadSchedulePassContext(std::int64_t nowMs, const Calendar& calendar,
                                            Connection& connection, StreamOwnershipSource* ownership) {
  SchedulePassContext context;
  context.ownership = ownership;
  context.floor = MetaStore::rawDetailFloorDay(dayKey(nowMs, calendar), connection);
  context.revision =
      WorkingScheduleState::decode(MetaStore::value(MetaStore::Key::workingSchedule, connection))
          .evidenceCompatibleRevision;
  return context;
}

void applyScheduleRevisionToStoredDay(const std::string& day, std::int64_t nowMs, const Calendar& calendar,
                                      bool firstZone, SchedulePassContext& context,
                                      const ChapterPlannedBlockSource& plans, Connection& connection,
                                      const Logger* logger) {
  if (!context.floor || day >= *context.floor) {
    try {
      const auto ownership =
          context.ownership != nullptr ? context.ownership->ownership(connection) : nullptr;
      YouProfileDayFactRow::deriveAndSave(day, nowMs, calendar, ownership.get(), plans, connection, logger);
    } catch (const YouProfileDayFactFailure& failure) {
      // One day that cannot be derived must not keep the user from saving
      // working hours: it is invalidated instead, as an invalidation of
      // derived days would.
      if (logger != nullptr) {
        logger->warning(LogCategory::You,
                        failure.error() == YouProfileDayFactError::invalidDay
                            ? "schedule pass: a stored day has no civil window; its facts were deleted"
                            : "schedule pass: a stored day's summaries could not be encoded; its facts "
                              "were deleted");
      }
      YouProfileDayFactRow::deleteDerivedDay(day, connection);
    }
  } else {
    if (!context.eras) context.eras = CivilTimeEras::load(connection);
    const auto window = CivilTimeEras::window(day, *context.eras, calendar);
    markDayUnavailable(day, context.revision,
                       window ? std::optional<bool>(window->zoneAssumed) : std::nullopt, firstZone,
                       connection, logger);
  }
}

}  // namespace

void YouProfileDayFactRow::applyScheduleRevision(std::int64_t nowMs, const Calendar& calendar, bool firstZone,
                                                 const ChapterPlannedBlockSource& plans,
                                                 Connection& connection, const Logger* logger,
                                                 const PassProgress& progress,
                                                 StreamOwnershipSource* ownership) {
  const std::vector<std::string> days = storedDays(connection);
  if (days.empty()) return;
  SchedulePassContext context = loadSchedulePassContext(nowMs, calendar, connection, ownership);
  std::size_t done = 0;
  for (const auto& day : days) {
    applyScheduleRevisionToStoredDay(day, nowMs, calendar, firstZone, context, plans, connection, logger);
    if (progress) progress(++done, days.size());
  }
}

void YouProfileDayFactRow::applyScheduleRevisionToDay(std::string_view day, std::int64_t nowMs,
                                                      const Calendar& calendar, bool firstZone,
                                                      const ChapterPlannedBlockSource& plans,
                                                      Connection& connection, const Logger* logger,
                                                      StreamOwnershipSource* ownership) {
  if (!connection.queryExists("SELECT 1 FROM you_profile_day_facts WHERE day = ?", sqlArguments(day))) return;
  SchedulePassContext context = loadSchedulePassContext(nowMs, calendar, connection, ownership);
  applyScheduleRevisionToStoredDay(std::string(day), nowMs, calendar, firstZone, context, plans, connection,
                                   logger);
}

}  // namespace orlune

namespace orlune {

std::shared_ptr<const StreamOwnershipSnapshot> YouProfileDayFactDerivation::sharedOwnership(
    Connection& connection) const {
  StreamOwnershipSource* source = ownershipSource_.load();
  return source != nullptr ? source->ownership(connection) : nullptr;
}

void YouProfileDayFactDerivation::deriveAndSave(Connection& connection, const std::string& day,
                                                std::int64_t nowMs, const Calendar& calendar,
                                                const StreamOwnership* ownership) {
  const auto* snapshot = dynamic_cast<const StreamOwnershipSnapshot*>(ownership);
  std::shared_ptr<const StreamOwnershipSnapshot> shared;
  if (snapshot == nullptr) {
    shared = sharedOwnership(connection);
    snapshot = shared.get();
  }
  YouProfileDayFactRow::deriveAndSave(day, nowMs, calendar, snapshot, plans_, connection, logger_);
}

void YouProfileDayFactDerivation::applyScheduleRevision(
    std::int64_t nowMs, const Calendar& calendar, bool firstZone, Connection& connection,
    const YouProfileDayFactRow::PassProgress& progress) const {
  YouProfileDayFactRow::applyScheduleRevision(nowMs, calendar, firstZone, plans_, connection, logger_,
                                              progress, ownershipSource_.load());
}

YouProfileDayFactRow YouProfileDayFactDerivation::deriveDay(Connection& connection, std::string_view day,
                                                            std::int64_t nowMs,
                                                            const Calendar& calendar) const {
  const auto ownership = sharedOwnership(connection);
  return YouProfileDayFactRow::deriveAndSave(day, nowMs, calendar, ownership.get(), plans_, connection,
                                             logger_);
}

void YouProfileDayFactDerivation::applyScheduleRevisionToDay(Connection& connection, std::string_view day,
                                                             std::int64_t nowMs, const Calendar& calendar,
                                                             bool firstZone) const {
  YouProfileDayFactRow::applyScheduleRevisionToDay(day, nowMs, calendar, firstZone, plans_, connection,
                                                   logger_, ownershipSource_.load());
}

ScheduleRevisionApplier YouProfileDayFactDerivation::scheduleRevisionApplier() const {
  return [this](std::int64_t nowMs, const Calendar& calendar, bool firstZone, Connection& connection) {
    applyScheduleRevision(nowMs, calendar, firstZone, connection);
  };
}

}  // namespace orlune
