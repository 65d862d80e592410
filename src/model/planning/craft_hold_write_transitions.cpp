#include <string>

#include "database/sql/connection.h"
#include "model/planning/craft_persistence.h"

namespace orlune {

std::vector<CraftHoldWriteRow> CraftPersistence::holdWrites(
    const std::vector<CraftHoldWriteState>& states) const {
  if (states.empty()) return {};
  // The list holds only placeholders; the states are bound.
  std::string sql = "SELECT * FROM craft_hold_writes WHERE state IN (";
  SqlArguments arguments;
  for (std::size_t i = 0; i < states.size(); ++i) {
    sql += i == 0 ? "?" : ", ?";
    arguments.push_back(toSqlValue(rawValue(states[i])));
  }
  sql += ") ORDER BY id";
  return database.fetchAll<CraftHoldWriteRow>(sql, arguments, &CraftHoldWriteRow::decode);
}

std::optional<CraftHoldWriteRow> CraftPersistence::beginHoldWrite(
    std::int64_t holdWriteID, std::int64_t expectedVersion, std::int64_t now,
    const CalendarPreparedHoldWrite& write) const {
  CraftLifecycleGuard::requireOpen(database);
  const auto lifecycle = CraftLifecycleStateRow::fetch(database, 1);
  if (!lifecycle) return std::nullopt;
  const auto row = CraftHoldWriteRow::fetch(database, holdWriteID);
  if (!row) return std::nullopt;
  const bool claimable =
      row->lifecycleEpoch == lifecycle->epoch && row->version == expectedVersion &&
      (row->state == CraftHoldWriteState::staged || row->state == CraftHoldWriteState::pending) &&
      row->deadline && now < *row->deadline;
  if (!claimable) return std::nullopt;

  const auto& binding = write.binding;
  database.run(
      "UPDATE craft_hold_writes SET state = 'writing', version = version + 1, marker_version = 1, "
      "marker_nonce = ?, calendar_id = ?, source_id = ?, start_ts = ?, end_ts = ?, "
      "attempt_count = attempt_count + 1, attempted_at = ?, updated_at = ? "
      "WHERE id = ? AND version = ? AND state IN ('pending', 'staged')",
      sqlArguments(binding.nonce, binding.calendarID, binding.sourceID, binding.start, binding.end, now, now,
                   holdWriteID, expectedVersion));
  if (database.changes() != 1) return std::nullopt;
  return CraftHoldWriteRow::fetch(database, holdWriteID);
}

bool CraftPersistence::holdsWriteFence(std::int64_t holdWriteID, std::int64_t version,
                                       std::int64_t lifecycleEpoch) const {
  return database.queryInt64(
             "SELECT EXISTS (SELECT 1 FROM craft_hold_writes w JOIN craft_lifecycle_state lifecycle ON "
             "lifecycle.id = 1 "
             "WHERE w.id = ? AND w.version = ? AND w.state = 'writing' AND w.lifecycle_epoch = ? "
             "AND lifecycle.epoch = ? AND lifecycle.cleanup_state = 'open')",
             sqlArguments(holdWriteID, version, lifecycleEpoch, lifecycleEpoch)) == 1;
}

bool CraftPersistence::releaseHoldWrite(CraftHoldWriteState state, std::int64_t now, std::int64_t holdWriteID,
                                        std::int64_t version) const {
  database.run(
      "UPDATE craft_hold_writes SET state = ?, version = version + 1, marker_version = NULL, marker_nonce = "
      "NULL, "
      "calendar_id = NULL, source_id = NULL, start_ts = NULL, end_ts = NULL, "
      "attempt_count = MAX(0, attempt_count - 1), attempted_at = NULL, updated_at = ? "
      "WHERE id = ? AND version = ? AND state = 'writing'",
      sqlArguments(rawValue(state), now, holdWriteID, version));
  return database.changes() == 1;
}

bool CraftPersistence::recordWriteResult(CraftHoldWriteState state, const std::optional<std::string>& receipt,
                                         std::int64_t now, std::int64_t holdWriteID,
                                         std::int64_t version) const {
  database.run(
      "UPDATE craft_hold_writes SET state = ?, receipt = ?, version = version + 1, updated_at = ? "
      "WHERE id = ? AND version = ? AND state IN ('staged', 'pending', 'writing')",
      sqlArguments(rawValue(state), receipt, now, holdWriteID, version));
  return database.changes() == 1;
}

bool CraftPersistence::resetWritingToPending(std::int64_t now, std::int64_t holdWriteID,
                                             std::int64_t version) const {
  database.run(
      "UPDATE craft_hold_writes SET state = 'pending', version = version + 1, marker_version = NULL, "
      "marker_nonce = NULL, calendar_id = NULL, source_id = NULL, start_ts = NULL, end_ts = NULL, receipt = "
      "NULL, "
      "updated_at = ? WHERE id = ? AND version = ? AND state = 'writing'",
      sqlArguments(now, holdWriteID, version));
  return database.changes() == 1;
}

bool CraftPersistence::retryFailedWrite(std::int64_t now, std::int64_t holdWriteID,
                                        std::int64_t version) const {
  CraftLifecycleGuard::requireOpen(database);
  database.run(
      "UPDATE craft_hold_writes SET state = 'pending', version = version + 1, marker_version = NULL, "
      "marker_nonce = NULL, calendar_id = NULL, source_id = NULL, start_ts = NULL, end_ts = NULL, receipt = "
      "NULL, "
      "updated_at = ? WHERE id = ? AND version = ? AND state = 'failed'",
      sqlArguments(now, holdWriteID, version));
  return database.changes() == 1;
}

bool CraftPersistence::markWrittenHold(CraftHoldWriteState state, std::int64_t now, std::int64_t holdWriteID,
                                       std::int64_t version) const {
  CraftLifecycleGuard::requireOpen(database);
  database.run(
      "UPDATE craft_hold_writes SET state = ?, version = version + 1, updated_at = ? "
      "WHERE id = ? AND version = ? AND state = 'written'",
      sqlArguments(rawValue(state), now, holdWriteID, version));
  return database.changes() == 1;
}

}  // namespace orlune
