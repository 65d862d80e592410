#include "database/upkeep/history_purge.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/clock.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/meta_epochs.h"
#include "database/upkeep/stream_model_maintenance.h"
#include "database/upkeep/stream_ownership.h"
#include "database/writes/craft_evidence_revision.h"

namespace orlune {
namespace {

// An event that a proposal of a kept draft refers to cannot be deleted yet
// (the reference restricts it); it waits for a later pass.
constexpr std::string_view kDeletableEvent =
    "day < ? AND NOT EXISTS (SELECT 1 FROM craft_proposals p WHERE p.source_event_id = events.id)";

// Day-scoped tables emptied below the cutoff, in this order; constants only.
constexpr std::array<std::string_view, 6> kDayTables = {
    "blocks", "day_summaries", "day_events", "meeting_spans", "copy_edges", "you_engagement_events",
};

std::optional<std::int64_t> cutoffStartOf(Connection& connection, std::string_view cutoffDay,
                                          const Calendar& calendar) {
  if (auto window = CivilTimeEras::window(cutoffDay, CivilTimeEras::load(connection), calendar)) {
    return window->start;
  }
  return dayStartMs(cutoffDay, calendar);
}

}  // namespace

HistoryPurgeOutcome purgeHistoryBefore(Connection& connection, std::string_view cutoffDay,
                                       const Calendar& calendar, const HistoryPurgeServices& services) {
  if (!services.rollups || !services.streams) throw std::invalid_argument("history purge lacks its services");
  const auto nowMs = [&] { return services.nowMs ? services.nowMs() : SystemClock().nowMs(); };
  const std::string cutoff(cutoffDay);
  const auto day = sqlArguments(cutoff);

  // 1–2. Where the cutoff day begins, and the ownership before the deletions
  // of the things whose interval evidence starts before it.
  const auto cutoffStart = cutoffStartOf(connection, cutoff, calendar);
  std::set<std::int64_t> affectedThings;
  if (cutoffStart) affectedThings = services.streams->thingsWithEvidenceBefore(*cutoffStart, connection);
  std::shared_ptr<const StreamOwnership> ownershipBefore;
  if (!affectedThings.empty()) ownershipBefore = services.streams->loadOwnership(connection);

  // 3. Rollups that still lack credited times get them while their blocks exist.
  const auto uncredited = connection.fetchAll<std::string>(
      "SELECT r.day FROM day_rollups r WHERE r.day < ? AND (r.credited_ms IS NULL OR r.uncredited_ms IS "
      "NULL) "
      "AND EXISTS (SELECT 1 FROM blocks b WHERE b.day = r.day) ORDER BY r.day",
      day, [](const Row& row) { return row.text("day"); });
  if (!uncredited.empty()) {
    auto ownership = ownershipBefore ? ownershipBefore : services.streams->loadOwnership(connection);
    for (const auto& rollupDay : uncredited)
      services.rollups->updateCreditedMs(connection, rollupDay, *ownership);
  }

  // 4. What is about to go.
  HistoryPurgeOutcome outcome;
  outcome.purgedDays =
      connection.queryInt64("SELECT COUNT(DISTINCT day) FROM blocks WHERE day < ?", day).value_or(0);
  const std::int64_t meetingSpans =
      connection.queryInt64("SELECT COUNT(*) FROM meeting_spans WHERE day < ?", day).value_or(0);

  // 5. The You profile keeps raw detail from the cutoff day on.
  if (dayStartMs(cutoff, calendar)) {
    const auto since = readMetaValue(connection, "youProfileRawDetailSinceDay");
    if (!since || *since < cutoff) upsertMetaValue(connection, "youProfileRawDetailSinceDay", cutoff);
  }

  // 6. Whether planning inputs will be removed (events that must wait do not
  // count: nothing of them changes).
  const bool planningHistory = connection
                                   .queryInt64(
                                       "SELECT EXISTS (SELECT 1 FROM blocks WHERE day < ? UNION ALL "
                                       "SELECT 1 FROM events WHERE " +
                                           std::string(kDeletableEvent) +
                                           " UNION ALL "
                                           "SELECT 1 FROM hold_attainment WHERE day < ? UNION ALL "
                                           "SELECT 1 FROM craft_day_outcomes WHERE day < ?)",
                                       sqlArguments(cutoff, cutoff, cutoff, cutoff))
                                   .value_or(0) == 1;

  // 7. The deletions; old drafts (and with them their proposals) first.
  connection.run("DELETE FROM craft_draft_generations WHERE target_week_end < ?", day);
  connection.run("DELETE FROM craft_unknown_recovery_capsules WHERE attempt_day < ?", day);
  connection.run("DELETE FROM craft_day_outcomes WHERE day < ?", day);
  connection.run("DELETE FROM craft_day_plans WHERE day < ?", day);
  connection.run("DELETE FROM craft_attainment_seeds WHERE day < ? AND state = 'finalized'", day);
  connection.run("DELETE FROM hold_attainment WHERE day < ?", day);
  connection.run("DELETE FROM events WHERE " + std::string(kDeletableEvent), day);
  outcome.eventsKept = connection.queryInt64("SELECT COUNT(*) FROM events WHERE day < ?", day).value_or(0);
  for (auto table : kDayTables) connection.run("DELETE FROM " + std::string(table) + " WHERE day < ?", day);
  for (std::string_view table : {"task_group_membership", "task_group_episodes", "task_group_aliases"}) {
    connection.run("DELETE FROM " + std::string(table) +
                       " WHERE task_group_id IN (SELECT id FROM task_groups WHERE day < ?)",
                   day);
  }
  connection.run("DELETE FROM task_groups WHERE day < ?", day);

  // 8. Things no remaining block refers to (blocks without a thing do not
  // count; NOT EXISTS is not fooled by their NULLs).
  connection.run("DELETE FROM things WHERE NOT EXISTS (SELECT 1 FROM blocks b WHERE b.thing_id = things.id)");

  // 9–11. Page metadata and stream evidence of the purged time, evidence of
  // deleted things, derived memberships left without evidence.
  if (cutoffStart) {
    connection.run("DELETE FROM page_metadata WHERE fetched_at < ?", sqlArguments(*cutoffStart));
    connection.run(
        "DELETE FROM stream_membership_evidence WHERE interval_end IS NOT NULL AND interval_end <= ?",
        sqlArguments(*cutoffStart));
  }
  connection.run(
      "DELETE FROM stream_membership_evidence "
      "WHERE NOT EXISTS (SELECT 1 FROM things t WHERE t.id = stream_membership_evidence.thing_id)");
  connection.run(
      "DELETE FROM stream_membership WHERE evidence IN ('word-match', 'copy-edge', 'co-occurrence') "
      "AND NOT EXISTS (SELECT 1 FROM stream_membership_evidence e "
      "WHERE e.stream_id = stream_membership.stream_id AND e.thing_id = stream_membership.thing_id)");

  // 12. Stream ownership of the days whose owners changed.
  bool ownershipChanged = false;
  if (ownershipBefore) {
    const auto ownershipAfter = services.streams->loadOwnership(connection);
    const auto changedDays = services.streams->daysWithChangedOwnership(affectedThings, *ownershipBefore,
                                                                        *ownershipAfter, connection);
    services.streams->recomputeDays(changedDays, *ownershipAfter, nowMs(), calendar, true, connection);
    ownershipChanged = !changedDays.empty();
  }

  // 13–14. Tell the You profile and the planner.
  if (outcome.purgedDays > 0 || meetingSpans > 0) raiseMetaCounter(connection, "youProfileAuthorityEpoch");
  if (planningHistory || ownershipChanged) bumpCraftEvidenceRevision(connection, nowMs());
  return outcome;
}

}  // namespace orlune
