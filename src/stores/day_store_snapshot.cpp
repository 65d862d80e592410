#include "stores/day_store_snapshot.h"

#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "model/day/day_block_reads.h"
#include "model/streams/stream_observation_history.h"
#include "settings/meta_store.h"
#include "stores/day_key_calendar.h"

namespace orlune {

DayCoverage::Availability dayCoverageAvailability(const std::string& day, const Calendar& calendar,
                                                  std::optional<std::int64_t> observationRecordSince,
                                                  std::int64_t nowMs) {
  const auto start = dayStartMs(day, calendar);
  if (start && observationRecordSince && *start >= *observationRecordSince && *start < nowMs)
    return DayCoverage::Availability::known;
  return DayCoverage::Availability::unknown;
}

DayStoreSnapshot DayStoreSnapshot::fetch(Connection& db, const std::string& day, const Calendar& calendar,
                                         std::int64_t nowMs) {
  DayStoreSnapshot snapshot;
  snapshot.blocks = DayBlockReads::fetchDay(db, day);
  snapshot.dayEvents = DayEventQueries::fetchDay(db, day);
  snapshot.observationRecordSince = MetaStore::observationRecordSince(db);
  snapshot.summary = DaySummary::init(day, snapshot.blocks);
  snapshot.ownership = StreamOwnershipSnapshot::load(db);
  // Only things that belong to a stream count towards a stream's history
  // and totals: without any, every stream list is empty and the history walk
  // over all earlier blocks is skipped.
  if (db.queryExists("SELECT 1 FROM stream_membership LIMIT 1")) {
    const auto history = StreamObservationHistory::fetchAll(db, day, snapshot.ownership);
    snapshot.streams = StreamSummary::fetchWithTotals(db, day, day, snapshot.ownership);
    for (auto& stream : snapshot.streams) {
      const auto found = history.find(stream.id);
      stream.itemCount = found == history.end() ? 0 : found->second.itemCount;
    }
    if (const auto week = weekBounds(day)) {
      snapshot.weeklyStreams =
          StreamSummary::fetchWithTotals(db, week->weekStart, week->weekEnd, snapshot.ownership);
    }
    for (const auto& [streamID, streamHistory] : history)
      snapshot.streamObservationDays[streamID] = streamHistory.days;
  }
  snapshot.coverageAvailability =
      dayCoverageAvailability(day, calendar, snapshot.observationRecordSince, nowMs);
  snapshot.snapshotSources = DaySnapshotSources::load(day, snapshot.blocks, db);
  return snapshot;
}

}  // namespace orlune
