#include "model/streams/model_update_scheduler.h"

#include <nlohmann/json.hpp>

#include "database/queries/day_block_rows.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/derived_day_services.h"
#include "model/streams/block_span_rows.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_profile_rebuild.h"
#include "model/streams/weekly_update.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

// Eight days: the absorb bound when the stored one is unreadable.
constexpr std::int64_t kSchedulerFallbackWindowMs = 691'200'000;

const StreamOwnershipSnapshot& snapshotOf(const StreamOwnership& ownership) {
  return dynamic_cast<const StreamOwnershipSnapshot&>(ownership);
}

// The days among `days` that the query (one day bound, answering a row when
// that day has any) finds rows for: one index seek per day of the batch
// instead of a read of the table's every day for each batch.
template <class Days>
std::set<std::string> daysHavingRows(Connection& db, const Days& days, std::string_view sql) {
  std::set<std::string> having;
  for (const auto& day : days)
    if (db.queryInt64(sql, sqlArguments(day)).value_or(0) != 0) having.insert(day);
  return having;
}

constexpr std::string_view kDayHasRollup = "SELECT EXISTS (SELECT 1 FROM day_rollups WHERE day = ?1)";
constexpr std::string_view kDayHasHoldsOrEvents =
    "SELECT EXISTS (SELECT 1 FROM hold_attainment WHERE day = ?1) OR EXISTS (SELECT 1 FROM events WHERE day "
    "= ?1)";

}  // namespace

void ModelUpdateScheduler::runWeeklyUpdateIfDue() {
  const std::int64_t now = clock_();
  const std::string week = weekKey(now, calendar_);
  const auto stored =
      database_.read([](Connection& c) { return MetaStore::value(MetaKey::modelUpdatedWeek, c); });
  if (stored == week) return;
  std::int64_t fallback = 0;
  if (stored)
    fallback = MetaStore(database_).modelAbsorbedThrough().value_or(now - kSchedulerFallbackWindowMs);
  WeeklyUpdate(database_, calendar_, firstWeekday_, clock_).run(fallback, week);
}

std::string ModelUpdateScheduler::weekKey(std::int64_t epochMs, const Calendar& calendar) {
  return ProfileWeek::weekKey(epochMs, calendar);
}

std::set<std::int64_t> ModelUpdateScheduler::thingsWithEvidenceBefore(std::int64_t instantMs,
                                                                      Connection& db) {
  std::set<std::int64_t> things;
  db.forEach(
      "SELECT DISTINCT thing_id FROM stream_membership_evidence\n"
      "WHERE interval_start IS NOT NULL AND interval_start < ?",
      sqlArguments(instantMs), [&](const Row& row) {
        if (!row.isNull("thing_id")) things.insert(row.int64("thing_id"));
      });
  return things;
}

std::set<std::string> ModelUpdateScheduler::daysWithChangedOwnership(
    const std::optional<std::set<std::int64_t>>& things, const StreamOwnershipSnapshot& before,
    const StreamOwnershipSnapshot& after, Connection& db) {
  std::set<std::string> days;
  if (things && things->empty()) return days;
  std::string sql = "SELECT thing_id, start_ts, end_ts, day FROM blocks ";
  SqlArguments arguments;
  if (things) {
    // The ids travel as one bound JSON array, however many there are.
    sql += "WHERE thing_id IN (SELECT value FROM json_each(?))";
    arguments =
        sqlArguments(nlohmann::json(std::vector<std::int64_t>(things->begin(), things->end())).dump());
  } else {
    sql += "WHERE thing_id IS NOT NULL";
  }
  forEachBlockSpan(db, sql, arguments, [&](const BlockSpanRow& span) {
    std::string dayKey(span.day);
    if (days.contains(dayKey)) return;
    if (before.owner(span.thingID, span.startMs, span.endMs) ==
        after.owner(span.thingID, span.startMs, span.endMs))
      return;
    days.insert(std::move(dayKey));
  });
  return days;
}

void ModelUpdateScheduler::recomputeDays(const std::set<std::string>& days,
                                         const StreamOwnershipSnapshot& ownership, std::int64_t now,
                                         const Calendar& calendar, bool refreshStreamStatus, Connection& db) {
  if (days.empty()) return;
  recomputeDaysBeforeProfiles(days, ownership, now, calendar, db);
  rebuildProfiles(ownership, now, calendar, refreshStreamStatus, db);
}

void ModelUpdateScheduler::rebuildProfiles(const StreamOwnershipSnapshot& ownership, std::int64_t now,
                                           const Calendar& calendar, bool refreshStreamStatus,
                                           Connection& db) {
  rebuildStreamProfiles(db, ownership, now, calendar, firstWeekday_, refreshStreamStatus);
}

std::set<std::string> ModelUpdateScheduler::daysWhoseFactsRecomputeRewrites(const std::set<std::string>& days,
                                                                            std::int64_t now,
                                                                            const Calendar& calendar,
                                                                            Connection& db) {
  std::set<std::string> rewritten;
  if (days.empty()) return rewritten;
  const auto withRollups = daysHavingRows(db, days, kDayHasRollup);
  for (const auto& day : days) {
    if (withRollups.contains(day) && dependencies_.rollups.rewritesDayFacts(db, day, now, calendar))
      rewritten.insert(day);
  }
  return rewritten;
}

void ModelUpdateScheduler::recomputeDaysBeforeProfiles(const std::set<std::string>& days,
                                                       const StreamOwnershipSnapshot& ownership,
                                                       std::int64_t now, const Calendar& calendar,
                                                       Connection& db) {
  if (days.empty()) return;
  const std::vector<std::string> sorted(days.begin(), days.end());  // a std::set is ascending

  const auto withRollups = daysHavingRows(db, sorted, kDayHasRollup);
  std::vector<std::string> rollupDays;
  for (const auto& day : sorted)
    if (withRollups.contains(day)) rollupDays.push_back(day);
  dependencies_.rollups.writeRollups(
      db, rollupDays,
      [&db](const std::string& day) -> DayBlocksFormer {
        return [rows = DayBlockRows::fetch(db, day)] { return rows.blocks(); };
      },
      now, calendar, &ownership);

  const auto withHolds = daysHavingRows(db, sorted, kDayHasHoldsOrEvents);
  std::vector<std::string> holdDays;
  for (const auto& day : sorted)
    if (withHolds.contains(day)) holdDays.push_back(day);
  if (!holdDays.empty()) dependencies_.holds.updateDays(holdDays, now, db);

  dependencies_.taskGroups.rederiveDays(sorted, ownership, now, db);
}

std::shared_ptr<const StreamOwnership> ModelUpdateScheduler::loadOwnership(Connection& connection) {
  return std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(connection));
}

std::vector<std::string> ModelUpdateScheduler::daysWithChangedOwnership(const std::set<std::int64_t>& things,
                                                                        const StreamOwnership& before,
                                                                        const StreamOwnership& after,
                                                                        Connection& connection) {
  const auto days = daysWithChangedOwnership(std::optional<std::set<std::int64_t>>(things),
                                             snapshotOf(before), snapshotOf(after), connection);
  return {days.begin(), days.end()};
}

void ModelUpdateScheduler::recomputeDays(const std::vector<std::string>& days,
                                         const StreamOwnership& ownership, std::int64_t nowMs,
                                         const Calendar& calendar, bool rebuildProfiles,
                                         Connection& connection) {
  recomputeDays(std::set<std::string>(days.begin(), days.end()), snapshotOf(ownership), nowMs, calendar,
                rebuildProfiles, connection);
}

}  // namespace orlune
