#include "profile/source/you_profile_current_intents.h"

#include <charconv>

#include "database/sql/connection.h"
#include "model/day/stable_hash.h"

namespace orlune {
namespace {

struct CurrentIntentCandidate {
  std::int64_t sortKey = 0;
  YouIntentSource intent;
};

bool currentIntentCandidatePrecedes(const CurrentIntentCandidate& left, const CurrentIntentCandidate& right) {
  if (left.sortKey != right.sortKey) return left.sortKey > right.sortKey;
  return left.intent.stableID < right.intent.stableID;
}

}  // namespace

std::string youProfileIntentStateToken(const std::vector<std::string_view>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += '\x1f';
    joined += parts[i];
  }
  char buffer[17];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, stableHash(joined), 16);
  return std::string(buffer, result.ptr);
}

std::vector<YouIntentSource> loadYouProfileCurrentIntents(std::string_view firstDay, std::string_view lastDay,
                                                          std::int64_t nowMs, Connection& database) {
  std::vector<CurrentIntentCandidate> goals;
  database.forEach(
      "WITH candidate_pins AS (\n"
      "    SELECT id, kind, stream_id, payload, created_ts,\n"
      "           ROW_NUMBER() OVER (\n"
      "               PARTITION BY kind\n"
      "               ORDER BY created_ts DESC, id DESC\n"
      "           ) AS replacement_rank\n"
      "    FROM pins\n"
      "    WHERE kind IN ('deepWorkGoal', 'meetingCapGoal')\n"
      ")\n"
      "SELECT id, kind, stream_id, payload, created_ts\n"
      "FROM candidate_pins WHERE replacement_rank = 1\n"
      "ORDER BY created_ts DESC, id DESC",
      {}, [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto kind = row.optionalText("kind");
        const auto createdTs = row.optionalInt64("created_ts");
        if (!id || !kind || !createdTs) return;
        CurrentIntentCandidate candidate;
        candidate.sortKey = *createdTs;
        auto& intent = candidate.intent;
        if (*kind == "deepWorkGoal") {
          intent.stableID = "goal:deep-work";
          intent.label = "deep work goal";
        } else if (*kind == "meetingCapGoal") {
          intent.stableID = "goal:meeting-cap";
          intent.label = "meeting cap goal";
        } else {
          return;
        }
        const std::string idText = std::to_string(*id);
        const std::string streamText = std::to_string(row.optionalInt64("stream_id").value_or(0));
        const std::string payload = row.optionalText("payload").value_or("");
        intent.stateToken = youProfileIntentStateToken({idText, *kind, streamText, payload});
        intent.kind = YouIntentKind::goal;
        intent.createdAt = *createdTs;
        intent.isClosed = true;
        goals.push_back(std::move(candidate));
      });

  std::vector<CurrentIntentCandidate> holds;
  database.forEach(
      "SELECT COALESCE(CAST(h.event_id AS TEXT), h.source_key) AS hold_key,\n"
      "       h.day,\n"
      "       h.computed_at,\n"
      "       h.planned_start_ts + h.hold_ms AS end_ts\n"
      "FROM hold_attainment h\n"
      "WHERE h.day >= ? AND h.day <= ?\n"
      "  AND h.planned_start_ts + h.hold_ms <= ?\n"
      "ORDER BY end_ts DESC, h.source_key DESC\n"
      "LIMIT 32",
      sqlArguments(firstDay, lastDay, nowMs), [&](const Row& row) {
        const auto holdKey = row.optionalText("hold_key");
        const auto day = row.optionalText("day");
        const auto endTs = row.optionalInt64("end_ts");
        if (!holdKey || !day || !endTs) return;
        CurrentIntentCandidate candidate;
        candidate.sortKey = *endTs;
        auto& intent = candidate.intent;
        intent.stableID = "hold:" + *holdKey;
        const std::string computedText = std::to_string(row.optionalInt64("computed_at").value_or(0));
        intent.stateToken = youProfileIntentStateToken({*holdKey, computedText});
        intent.kind = YouIntentKind::hold;
        intent.label = "calendar hold";
        intent.occurrenceRange = PeriodRange{*day, *day};
        intent.isClosed = true;
        holds.push_back(std::move(candidate));
      });

  std::stable_sort(goals.begin(), goals.end(), currentIntentCandidatePrecedes);
  std::stable_sort(holds.begin(), holds.end(), currentIntentCandidatePrecedes);
  std::vector<YouIntentSource> intents;
  const std::size_t goalCount = std::min(kYouProfileCurrentIntentLimit, goals.size());
  for (std::size_t i = 0; i < goalCount; ++i) intents.push_back(std::move(goals[i].intent));
  const std::size_t holdCount = std::min(kYouProfileCurrentIntentLimit - goalCount, holds.size());
  for (std::size_t i = 0; i < holdCount; ++i) intents.push_back(std::move(holds[i].intent));
  return intents;
}

}  // namespace orlune
