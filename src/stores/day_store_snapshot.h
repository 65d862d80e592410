#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "database/records/day_event.h"
#include "model/day/day_coverage.h"
#include "model/day/day_snapshot_sources.h"
#include "model/day/day_summary.h"
#include "model/streams/shared_day_list.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"

namespace orlune {

class Connection;
class StreamHistoryCache;

// Everything one run of the day store's fetch reads about a day, in one
// read transaction.
struct DayStoreSnapshot {
  std::vector<Block> blocks;  // by start, end, id
  DaySummary summary;
  std::vector<StreamSummary> streams;        // totals over the day
  std::vector<StreamSummary> weeklyStreams;  // totals over the day's week
  // Of each of the day's streams, the days it was observed on up to the
  // day, newest first.
  DayListsByStream streamObservationDays;
  // Shared with the database's kept state (and with other days' fetches)
  // while unchanged; never null.
  std::shared_ptr<const StreamOwnershipSnapshot> ownership =
      std::make_shared<const StreamOwnershipSnapshot>();
  std::vector<DayEvent> dayEvents;  // by start
  DayCoverage::Availability coverageAvailability = DayCoverage::Availability::unknown;
  std::optional<std::int64_t> observationRecordSince;
  DaySnapshotSources snapshotSources;  // the snapshot's inputs besides the blocks
  // Field by field, the ownership by its value.
  bool operator==(const DayStoreSnapshot& other) const;

  // Reads the day on the caller's connection (inside its read); throws the
  // database error. Coverage is known only for a day that has begun by
  // `nowMs` and did not begin before the record's start. With `kept`, the
  // ownership and the streams' history before the day come from what the
  // database's readers keep, read again only where it changed: the same
  // snapshot, at a cost that follows the day instead of the history.
  static DayStoreSnapshot fetch(Connection& db, const std::string& day, const Calendar& calendar,
                                std::int64_t nowMs, StreamHistoryCache* kept = nullptr);
};

// Whether a day's coverage can be judged: its start is computable, the
// record's start is known, and the day began at or after it and before now.
DayCoverage::Availability dayCoverageAvailability(const std::string& day, const Calendar& calendar,
                                                  std::optional<std::int64_t> observationRecordSince,
                                                  std::int64_t nowMs);

}  // namespace orlune
