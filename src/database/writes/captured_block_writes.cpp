#include "database/writes/captured_block_writes.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "database/days/day_key.h"
#include "database/queries/latest_block_end.h"
#include "database/records/record_columns.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"

namespace orlune {
namespace {

constexpr std::int64_t kMinimumBlockMs = 1'000;

struct PlannedBlock {
  std::optional<BlockRow> row;  // absent: nothing is written
  bool didTruncate = false;
};

struct Span {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t length() const { return saturatingLength(start, end); }

  static std::int64_t saturatingLength(std::int64_t start, std::int64_t end) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(end, start, &out)) {
      return end < start ? std::numeric_limits<std::int64_t>::min()
                         : std::numeric_limits<std::int64_t>::max();
    }
    return out;
  }
};

// The longest stretch of [start, end) that no stored block holds (of two
// equal ones the later), or nothing when stored blocks hold all of it. Read
// only when the latest stored end lies after start: the blocks ending after
// start, from the end index (the "+" keeps the start index out of it, whose
// range would reach back to the first block).
std::optional<Span> freeStretch(Connection& connection, std::int64_t start, std::int64_t end) {
  std::int64_t cursor = start;
  std::optional<Span> best;
  const auto consider = [&](Span piece) {
    if (piece.length() <= 0) return;
    if (!best || piece.length() >= best->length()) best = piece;
  };
  // Sorted here: an ORDER BY would draw the planner to the start index.
  std::vector<Span> stored;
  connection.forEach(captured_block_sql::kBlocksEndingAfter, sqlArguments(start, end), [&](const Row& row) {
    stored.push_back({row.int64("start_ts"), row.int64("end_ts")});
  });
  std::sort(stored.begin(), stored.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  for (const Span& block : stored) {
    if (block.start > cursor) consider({cursor, std::min(block.start, end)});
    cursor = std::max(cursor, block.end);
  }
  if (cursor < end) consider({cursor, end});
  return best;
}

std::int64_t boundedSeconds(std::int64_t seconds, std::int64_t lengthMs) {
  return std::min(seconds, (lengthMs + 999) / 1'000);
}

// Everything of the captured-block write before the insert: reads only.
PlannedBlock planCapturedBlock(Connection& connection, const BlockRow& captured,
                               const CapturedBlockContext& context) {
  PlannedBlock plan;
  BlockRow row = captured;
  row.id.reset();

  const auto latestEnd = latestStoredBlockEnd(connection);
  if (latestEnd && row.start < *latestEnd) {
    const auto stretch = freeStretch(connection, row.start, row.end);
    if (!stretch || stretch->start != row.start || stretch->end != row.end) {
      plan.didTruncate = true;
      if (!stretch) return plan;
      row.engagementSignalVersion.reset();
      row.firstTypingOffsetMs.reset();
      row.briefDepartureCount.reset();
      row.briefDepartureDurationMs.reset();
      if (stretch->end != row.end) {
        const std::int64_t length = stretch->length();
        row.typingSeconds = boundedSeconds(row.typingSeconds, length);
        row.activeSeconds = boundedSeconds(row.activeSeconds, length);
        row.mediaSeconds = boundedSeconds(row.mediaSeconds, length);
        row.videoSeconds = boundedSeconds(row.videoSeconds, length);
      }
      row.start = stretch->start;
      row.end = stretch->end;
    }
  }
  if (Span{row.start, row.end}.length() < kMinimumBlockMs) return plan;

  row.day = dayKey(row.start, context.calendar);
  if (row.url) row.url = context.links.sanitizedURL(*row.url);
  if (row.windowTitle) row.windowTitle = context.links.sanitizeURLsInText(*row.windowTitle);
  if (row.entity) row.entity = context.links.sanitizeURLsInText(*row.entity);
  plan.row = std::move(row);
  return plan;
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
  PlannedBlock plan = planCapturedBlock(connection, row, context);
  outcome.result.didTruncate = plan.didTruncate;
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
