#include "database/writes/captured_block_writes.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/logger.h"
#include "database/days/day_key.h"
#include "database/queries/latest_block_end.h"
#include "database/records/record_columns.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune {
namespace {

constexpr std::int64_t kMinimumBlockMs = 1'000;

struct PlannedBlock {
  std::optional<BlockRow> row;  // absent: nothing is written
  bool didTruncate = false;
  bool ignoredFutureEnd = false;
  std::int64_t ceiling = 0;  // now + tolerance: later stored ends are in the future
  std::int64_t clampAt = 0;  // where stored future ends are clamped to
};

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

std::int64_t saturatingLength(std::int64_t start, std::int64_t end) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(end, start, &out)) {
    return end < start ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  return out;
}

// Everything of the captured-block write before the insert: reads only.
PlannedBlock planCapturedBlock(Connection& connection, const BlockRow& captured,
                               const CapturedBlockContext& context) {
  PlannedBlock plan;
  BlockRow row = captured;
  row.id.reset();

  // A stored end far ahead of now was written under a wrong clock; truncating
  // against it would drop every block until the clock catches up, so the
  // latest end that is not in the future counts instead.
  const std::int64_t ceiling = saturatingAdd(context.nowMs, kFutureBlockEndToleranceMs);
  plan.ceiling = ceiling;
  auto latestEnd = latestStoredBlockEnd(connection);
  if (latestEnd && *latestEnd > ceiling) {
    plan.ignoredFutureEnd = true;
    latestEnd = latestStoredBlockEndAtOrBefore(connection, ceiling);
  }

  if (latestEnd && row.start < *latestEnd) {
    row.start = *latestEnd;
    row.engagementSignalVersion.reset();
    row.firstTypingOffsetMs.reset();
    row.briefDepartureCount.reset();
    row.briefDepartureDurationMs.reset();
    plan.didTruncate = true;
  }
  plan.clampAt = std::min(row.start, ceiling);
  if (saturatingLength(row.start, row.end) < kMinimumBlockMs) return plan;

  row.day = dayKey(row.start, context.calendar);
  if (row.url) row.url = context.links.sanitizedURL(*row.url);
  if (row.windowTitle) row.windowTitle = context.links.sanitizeURLsInText(*row.windowTitle);
  if (row.entity) row.entity = context.links.sanitizeURLsInText(*row.entity);
  plan.row = std::move(row);
  return plan;
}

// Clamps the stored blocks that end after `ceiling` back to `clampAt`: a
// block starting at or before `clampAt` now ends there; one starting after it
// becomes an empty block at clampAt (its day re-keyed). The captured blocks
// start at clampAt or later from here on, so none of them overlaps a clamped
// block, and no stored end lies after the ceiling any more. Returns how many
// blocks were clamped.
std::int64_t clampStoredBlockEnds(Connection& connection, std::int64_t ceiling, std::int64_t clampAt,
                                  const CapturedBlockContext& context) {
  connection.run("UPDATE blocks SET end_ts = ? WHERE end_ts > ? AND start_ts <= ?",
                 sqlArguments(clampAt, ceiling, clampAt));
  std::int64_t clamped = connection.changes();
  connection.run("UPDATE blocks SET start_ts = ?, end_ts = ?, day = ? WHERE end_ts > ? AND start_ts > ?",
                 sqlArguments(clampAt, clampAt, dayKey(clampAt, context.calendar), ceiling, clampAt));
  clamped += connection.changes();
  if (clamped > 0 && context.logger != nullptr) {
    context.logger->warning(LogCategory::Capture,
                            "clamped " + std::to_string(clamped) +
                                " stored block end(s) lying in the future (the clock was set back)");
  }
  return clamped;
}

}  // namespace

CapturedBlockOutcome insertCapturedBlockReporting(Connection& connection, const BlockRow& row,
                                                  const CapturedBlockContext& context) {
  return recordCapturedBlock(connection, row, std::nullopt, context);
}

CapturedBlockWriteResult insertCapturedBlock(Connection& connection, const BlockRow& row,
                                             const CapturedBlockContext& context) {
  return insertCapturedBlockReporting(connection, row, context).result;
}

std::int64_t upsertThing(Connection& connection, std::string_view identityKey, std::string_view label,
                         std::string_view kind, const std::optional<std::string>& anchors,
                         const std::optional<std::string>& projectRoot) {
  connection.run(
      "INSERT INTO things (identity_key, label, kind, anchors, project_root) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT(identity_key) DO UPDATE SET label = excluded.label, kind = excluded.kind, "
      "anchors = COALESCE(excluded.anchors, things.anchors), "
      "project_root = COALESCE(excluded.project_root, things.project_root)",
      sqlArguments(identityKey, label, kind, anchors, projectRoot));
  auto id = connection.queryInt64("SELECT id FROM things WHERE identity_key = ?", sqlArguments(identityKey));
  if (!id) throw DatabaseWriteFailure(DatabaseWriteError::upsertedThingMissingID);
  return *id;
}

CapturedBlockOutcome recordCapturedBlock(Connection& connection, const BlockRow& row,
                                         const std::optional<CapturedThing>& thing,
                                         const CapturedBlockContext& context) {
  CapturedBlockOutcome outcome;
  // The old time line gives way where the new one begins.
  if (context.restartsTimeLine)
    outcome.clampedFutureBlocks = clampStoredBlockEnds(connection, row.start, row.start, context);
  PlannedBlock plan = planCapturedBlock(connection, row, context);
  outcome.result.didTruncate = plan.didTruncate;
  outcome.ignoredFutureEnd = plan.ignoredFutureEnd;
  if (plan.ignoredFutureEnd)
    outcome.clampedFutureBlocks += clampStoredBlockEnds(connection, plan.ceiling, plan.clampAt, context);
  if (!plan.row) return outcome;

  // The thing is written only together with a block that points at it, so a
  // dropped block leaves no orphan thing behind.
  if (thing) {
    outcome.thingID = upsertThing(connection, thing->identityKey, thing->label, thing->kind, thing->anchors,
                                  thing->projectRoot);
    plan.row->thingID = outcome.thingID;
  }
  outcome.blockID = insertRecord(connection, BlockRow::databaseTableName, plan.row->encode());
  outcome.result.inserted = true;
  return outcome;
}

CapturedBlockOutcome recordCapturedBlock(DatabaseQueue& database, const BlockRow& row,
                                         const std::optional<CapturedThing>& thing,
                                         const CapturedBlockContext& context) {
  return database.write([&](Connection& c) { return recordCapturedBlock(c, row, thing, context); });
}

void insertCopyEdge(Connection& connection, std::int64_t ts, std::string_view day, std::string_view fromKey,
                    std::string_view toKey) {
  connection.run("INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (?, ?, ?, ?)",
                 sqlArguments(ts, day, fromKey, toKey));
}

}  // namespace orlune
