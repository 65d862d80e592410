#include "stores/day_store_snapshot.h"

#include <algorithm>

#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "model/day/day_block_reads.h"
#include "model/streams/stream_observation_history.h"
#include "settings/meta_store.h"
#include "stores/day_key_calendar.h"
#include "stores/stream_history_cache.h"

namespace orlune {

DayCoverage::Availability dayCoverageAvailability(const std::string& day, const Calendar& calendar,
                                                  std::optional<std::int64_t> observationRecordSince,
                                                  std::int64_t nowMs) {
  const auto start = dayStartMs(day, calendar);
  if (start && observationRecordSince && *start >= *observationRecordSince && *start < nowMs)
    return DayCoverage::Availability::known;
  return DayCoverage::Availability::unknown;
}

bool DayStoreSnapshot::operator==(const DayStoreSnapshot& other) const {
  return blocks == other.blocks && summary == other.summary && streams == other.streams &&
         weeklyStreams == other.weeklyStreams && streamObservationDays == other.streamObservationDays &&
         (ownership == other.ownership || *ownership == *other.ownership) && dayEvents == other.dayEvents &&
         coverageAvailability == other.coverageAvailability &&
         observationRecordSince == other.observationRecordSince && snapshotSources == other.snapshotSources;
}

DayStoreSnapshot DayStoreSnapshot::fetch(Connection& db, const std::string& day, const Calendar& calendar,
                                         std::int64_t nowMs, StreamHistoryCache* kept) {
  DayStoreSnapshot snapshot;
  snapshot.blocks = DayBlockReads::fetchDay(db, day);
  snapshot.dayEvents = DayEventQueries::fetchDay(db, day);
  snapshot.observationRecordSince = MetaStore::observationRecordSince(db);
  snapshot.summary = DaySummary::init(day, snapshot.blocks);
  snapshot.ownership =
      kept ? kept->ownership(db)
           : std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(db));
  const StreamOwnershipSnapshot& ownership = *snapshot.ownership;
  // Only things that belong to a stream count towards a stream's history
  // and totals: without any, every stream list is empty and the history of
  // earlier days is not read.
  if (db.queryExists("SELECT 1 FROM stream_membership LIMIT 1")) {
    // The day's totals, then the week's: the other days' kept where they
    // are unchanged, and the day's added to them. Both lists' streams are
    // read in one query.
    const auto dayTotals = StreamSummary::totalsOf(db, day, day, ownership);
    const auto week = weekBounds(day);
    StreamSummary::Totals weekTotals;
    if (week) {
      weekTotals = kept ? kept->dayTotals().rangeTotals(db, week->weekStart, week->weekEnd, day, dayTotals,
                                                        snapshot.ownership)
                        : StreamSummary::totalsOf(db, week->weekStart, week->weekEnd, ownership);
    }
    std::vector<std::int64_t> ids;
    for (const StreamSummary::Totals* totals :
         {&dayTotals, static_cast<const StreamSummary::Totals*>(&weekTotals)})
      for (const auto& [id, total] : totals->byStream)
        if (total > 0) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // The member counts are kept while the ownership is: a change of the
    // membership renews it.
    auto withMembers = kept ? StreamSummary::fetchWithMembers(
                                  db, ids, kept->memberCounts().counts(db, ids, snapshot.ownership))
                            : StreamSummary::fetchWithMembers(db, ids);
    snapshot.streams = StreamSummary::withTotals(withMembers, dayTotals.byStream);
    if (week) snapshot.weeklyStreams = StreamSummary::withTotals(std::move(withMembers), weekTotals.byStream);
    // The history of the day's streams only: the day shows no other, and a
    // day without streams (one not recorded yet, today at its start) does
    // not read it, nor wait for it to be read ahead.
    std::vector<std::int64_t> shown;
    shown.reserve(snapshot.streams.size());
    for (const auto& stream : snapshot.streams) shown.push_back(stream.id);
    if (!shown.empty() && kept) {
      // The lists of streams whose days did not change are the ones the
      // read before handed out.
      auto history = kept->sharedHistory(db, day, snapshot.ownership, &shown);
      for (auto& stream : snapshot.streams) {
        const auto found = history.find(stream.id);
        stream.itemCount = found == history.end() ? 0 : found->second.itemCount;
        if (found != history.end()) snapshot.streamObservationDays[stream.id] = std::move(found->second.days);
      }
    } else if (!shown.empty()) {
      auto history = StreamObservationHistory::fetchAll(db, day, ownership);
      for (auto& stream : snapshot.streams) {
        const auto found = history.find(stream.id);
        stream.itemCount = found == history.end() ? 0 : found->second.itemCount;
        if (found != history.end()) snapshot.streamObservationDays[stream.id] = std::move(found->second.days);
      }
    }
  }
  snapshot.coverageAvailability =
      dayCoverageAvailability(day, calendar, snapshot.observationRecordSince, nowMs);
  snapshot.snapshotSources =
      DaySnapshotSources::load(day, snapshot.blocks, db, kept ? &kept->dayThings() : nullptr);
  return snapshot;
}

}  // namespace orlune
