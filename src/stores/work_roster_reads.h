#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "model/streams/stream_roster.h"
#include "model/work/work_roster_history.h"
#include "model/work/work_roster_period_rows.h"

namespace orlune {

class Connection;
class SideReaderPool;
class StreamHistoryCache;

// What the Work pages' store reads for one period ending on `endDay`, inside
// the caller's read: the stream ownership (the one `kept` holds while the
// streams are unchanged, when given), the roster with its totals and merge
// history, every stream, the period's blocks and thing labels, the number and
// earliest day of the blocks before the period (not for all time) and, with
// `includesInsights`, the rollups, day events and comparison windows the
// Insights figures are built from, judged at `nowMs` (today being its day in
// `calendar`). Its reads beside the caller's lease their connections from
// `sideReaders` when given. Throws the database error.
WorkRosterPeriodRows readWorkRosterPeriodRows(Connection& db, StreamRosterPeriod period,
                                              const std::string& endDay, bool includesInsights,
                                              std::int64_t nowMs, const Calendar& calendar,
                                              StreamHistoryCache* kept,
                                              SideReaderPool* sideReaders = nullptr);

// The period read: the rows above built into the period's snapshot, icon
// sightings and whole-history key. Throws the database error.
WorkRosterPeriodRead fetchWorkRosterPeriodRead(Connection& db, StreamRosterPeriod period,
                                               const std::string& endDay, bool includesInsights,
                                               std::int64_t nowMs, const Calendar& calendar,
                                               StreamHistoryCache* kept,
                                               SideReaderPool* sideReaders = nullptr);

// The key of the whole-history read the period ending on `endDay` needs, as
// the period read gives it, read on its own: the stream ownership (the one
// `kept` holds while the streams are unchanged, when given) and the number
// and earliest day of the blocks before the period. None for all time.
// Throws the database error.
std::optional<WorkRosterHistoryKey> readWorkRosterHistoryKey(Connection& db, StreamRosterPeriod period,
                                                             const std::string& endDay,
                                                             StreamHistoryCache* kept);

// The whole-history read of a key: every block before the key's start day
// with the labels of their things, built under the key's ownership. Throws
// the database error.
WorkRosterHistory readWorkRosterWholeHistory(const WorkRosterHistoryKey& key, Connection& db,
                                             const Calendar& calendar);

}  // namespace orlune
