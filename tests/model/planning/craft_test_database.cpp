#include "craft_test_database.h"

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"

namespace orlune::testing {

const std::vector<std::string> kCraftWrittenTables = {
    "craft_draft_generations", "craft_proposals",        "craft_proposal_dependencies",
    "craft_suppressions",      "craft_hold_writes",      "craft_unknown_recovery_capsules",
    "craft_day_plans",         "craft_day_outcomes",     "craft_lifecycle_state",
    "craft_evidence_state",    "craft_attainment_seeds", "events",
    "meeting_spans",           "hold_attainment"};

std::string CraftTestDatabase::dump(const std::vector<std::string>& tables) {
  return MigratedTestDatabase::dump(tables, "1, 2, 3");
}

std::int64_t CraftTestDatabase::insertSnapshot(std::string_view state, bool writeQualified) {
  return queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
        "write_qualified, capability_matrix_version) VALUES (?, 0, 1, 0, ?, 1)",
        sqlArguments(state, writeQualified));
    return c.lastInsertRowId();
  });
}

std::int64_t CraftTestDatabase::insertPlanningSnapshot(std::string_view state, bool writeQualified,
                                                       std::optional<std::int64_t> coveredEnd) {
  constexpr std::int64_t day = 86'400'000;
  return queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
        "write_qualified, capability_matrix_version) VALUES (?, ?, ?, 0, ?, 1)",
        sqlArguments(state, kCraftWeekStartMs - 14 * day, coveredEnd.value_or(kCraftWeekStartMs + 21 * day),
                     writeQualified));
    return c.lastInsertRowId();
  });
}

void CraftTestDatabase::insertWorkedWeeks(
    const std::function<void(Connection&, const std::string&)>& perDay) {
  constexpr std::int64_t dayMs = 86'400'000;
  for (int day = 0; day < 21; ++day) {
    const std::int64_t dayStart = kCraftWeekStartMs - (21 - day) * dayMs;
    const std::string key = dayKey(dayStart, Calendar::utc());
    queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'work', ?, 'Coding')",
          dayStart + 9 * kCraftHourMs, dayStart + 10 * kCraftHourMs, key);
      c.runWith(
          "INSERT INTO day_rollups (day, total_active_ms, first_ts, last_ts, deep_work_ms, deep_buckets, "
          "focus_run_count, context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, "
          "mix_messaging_ms, mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
          "VALUES (?, 1, 1, 2, 0, '{}', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
          key);
      if (perDay) perDay(c, key);
    });
  }
}

void CraftTestDatabase::insertEvent(std::int64_t id, std::int64_t start, std::int64_t end,
                                    std::string_view day, std::optional<std::string> trustedIdentity,
                                    std::string_view calendarID, std::string_view sourceID,
                                    std::optional<std::string> eventKey) {
  const std::optional<std::int64_t> identityVersion =
      trustedIdentity ? std::optional<std::int64_t>(1) : std::nullopt;
  queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
        "attendee_count, attendee_identities, availability, self_organized, response_status, updated_at, "
        "trusted_identity_version, trusted_identity) "
        "VALUES (?, ?, ?, ?, 'Sync', '[\"a\"]', ?, ?, ?, 3, '[\"x\"]', 'busy', 1, 'accepted', 0, ?, ?)",
        sqlArguments(id, eventKey.value_or("event-" + std::to_string(id)), calendarID, sourceID, start, end,
                     day, identityVersion, trustedIdentity));
  });
}

void CraftTestDatabase::setLifecycle(std::int64_t epoch, std::string_view cleanupState) {
  queue().write([&](Connection& c) {
    c.run("UPDATE craft_lifecycle_state SET epoch = ?, cleanup_state = ? WHERE id = 1",
          sqlArguments(epoch, cleanupState));
  });
}

int sweepCraftFailures(CraftTestDatabase& db, const std::function<void()>& write,
                       const std::vector<std::string>& tables) {
  return sweepMigratedFailures(
      db.queue(), [&] { return db.dump(tables); }, write);
}

CraftGeneratedDraft craftDraft(const std::vector<std::vector<std::int64_t>>& consolidations,
                               int standaloneHolds, std::int64_t snapshotGeneration,
                               std::int64_t evidenceRevision) {
  CraftGeneratedDraft draft;
  draft.targetWeekStart = "2025-01-06";
  draft.targetWeekEnd = "2025-01-12";
  draft.timezoneID = "UTC";
  draft.snapshotGeneration = snapshotGeneration;
  draft.evidenceRevision = evidenceRevision;
  draft.thresholdMs = 45 * 60'000;
  int group = 0;
  for (const auto& moves : consolidations) {
    CraftConsolidationDraft consolidation;
    consolidation.stableKey = "2025-01-06:group:" + std::to_string(group);
    consolidation.hold = {craftMondayAt(14 + group), craftMondayAt(14.5 + group)};
    for (const std::int64_t eventID : moves) {
      CraftMoveDraft move;
      move.stableKey = "2025-01-06:move:" + std::to_string(eventID);
      move.eventID = eventID;
      move.source = {craftMondayAt(14 + group), craftMondayAt(14.5 + group)};
      move.destination = {craftMondayAt(10 + static_cast<double>(eventID) / 4),
                          craftMondayAt(10.5 + static_cast<double>(eventID) / 4)};
      consolidation.moves.push_back(move);
    }
    draft.consolidations.push_back(consolidation);
    ++group;
  }
  for (int i = 0; i < standaloneHolds; ++i) {
    const CraftInterval hold{craftMondayAt(24 * (i + 1) + 9), craftMondayAt(24 * (i + 1) + 10)};
    draft.standaloneHolds.push_back({"2025-01-06:standalone:" + std::to_string(hold.start), hold, {}});
  }
  return draft;
}

}  // namespace orlune::testing
