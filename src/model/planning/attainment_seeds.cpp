#include <optional>
#include <string>

#include "database/sql/connection.h"
#include "model/day/saturating_ms.h"
#include "model/planning/hold_attainment_updater.h"
#include "model/streams/stream_ownership_source.h"

namespace orlune {
namespace {

struct PendingAttainmentSeed {
  std::string sourceKey;
  std::int64_t plannedStart = 0;
  std::int64_t plannedEnd = 0;
  std::optional<std::int64_t> intendedStreamID;
};

constexpr std::string_view kSeedRowInsertSql =
    "INSERT OR IGNORE INTO hold_attainment (event_id, source_key, day, planned_start_ts, intended_stream_id, "
    "hold_ms, active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, displaced_by, computed_at, "
    "deletion_observed, outcome_finalized) VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)";

}  // namespace

std::int64_t HoldAttainmentUpdater::finalizeSeeds(std::string_view day, const std::vector<Block>& blocks,
                                                  std::int64_t now, Connection& db,
                                                  StreamOwnershipSource* ownership) {
  std::vector<PendingAttainmentSeed> seeds;
  db.forEach(
      "SELECT * FROM craft_attainment_seeds WHERE day = ? AND state = 'pending' ORDER BY source_key",
      sqlArguments(day), [&](const Row& row) {
        auto sourceKey = row.optionalText("source_key");
        const auto start = row.optionalInt64("planned_start_ts");
        const auto end = row.optionalInt64("planned_end_ts");
        if (!sourceKey || !start || !end) return;  // stays pending
        seeds.push_back({std::move(*sourceKey), *start, *end, row.optionalInt64("intended_stream_id")});
      });
  if (seeds.empty()) return 0;

  const auto owners = loadStreamOwnership(db, ownership);
  const auto workStreams = workStreamIDs(db);
  const auto spans = meetingSpans(db, day);

  std::int64_t inserted = 0;
  for (const PendingAttainmentSeed& seed : seeds) {
    const bool settled = db.queryInt64(
                               "SELECT EXISTS(SELECT 1 FROM hold_attainment "
                               "WHERE source_key = ? AND outcome_finalized = 1)",
                               sqlArguments(seed.sourceKey))
                             .value_or(0) != 0;
    if (!settled) {
      // No event id: every meeting of the day counts toward an overrun.
      const HoldOutcome outcome = computeOutcome(seed.plannedStart, seed.plannedEnd, seed.intendedStreamID,
                                                 blocks, *owners, workStreams, spans, std::nullopt);
      db.run(kSeedRowInsertSql,
             sqlArguments(seed.sourceKey, day, seed.plannedStart, seed.intendedStreamID,
                          saturatingSubMs(seed.plannedEnd, seed.plannedStart), outcome.activeMs,
                          outcome.onIntendedMs, outcome.onWorkMs, outcome.elsewhereMs, outcome.sessionMs,
                          outcome.displacedBy, now));
      inserted += db.changes();
    }
    db.runWith(
        "UPDATE craft_attainment_seeds SET state = 'finalized', finalized_at = ? "
        "WHERE source_key = ? AND state = 'pending'",
        now, seed.sourceKey);
  }
  return inserted;
}

}  // namespace orlune
