#include "stores/work_roster_reads.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/heap_trim.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/records/day_event.h"
#include "database/sql/connection.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_rollup_row.h"
#include "model/work/work_period_comparison.h"
#include "settings/meta_store.h"
#include "stores/side_read.h"
#include "stores/stream_history_cache.h"
#include "stores/work_roster_block_reads.h"
#include "stores/work_roster_stream_totals.h"

namespace orlune {

namespace {

constexpr const char* kWorkRosterAllTimeFirstDay = "0000-01-01";

// A period's blocks are read in parts of about this many rows (at most
// four) side by side: two weeks of a busy history in four.
constexpr std::size_t kWorkRosterPeriodRowsPerPart = 3'000;

// The things' labels of a period read are read in shares of about this
// many things, at most this many side by side.
constexpr std::size_t kWorkRosterLabelsPerShare = 2'000;
constexpr std::size_t kWorkRosterMostLabelShares = 4;

std::vector<DayRollupRow> workRosterRollups(Connection& db, const std::string& first,
                                            const std::string& last) {
  return db.fetchAll<DayRollupRow>("SELECT * FROM day_rollups WHERE day >= ? AND day <= ? ORDER BY day",
                                   {first, last}, [](const Row& row) { return DayRollupRow::decode(row); });
}

std::vector<DayEvent> workRosterDayEvents(Connection& db, const std::string& first, const std::string& last) {
  return db.fetchAll<DayEvent>("SELECT * FROM day_events WHERE day >= ? AND day <= ? ORDER BY day, start_ts",
                               {first, last}, [](const Row& row) { return DayEvent::decode(row); });
}

// The number and earliest day of the blocks before a day: the per-day
// totals count them without a walk over their index.
void readWorkRosterOlderBlocks(Connection& db, const std::string& startDay, std::int64_t& count,
                               std::optional<std::string>& earliest) {
  db.forEach("SELECT SUM(blocks) AS count, MIN(day) AS earliest FROM block_day_totals WHERE day < ?",
             {startDay}, [&](const Row& row) {
               count = row.optionalInt64("count").value_or(0);
               earliest = row.optionalText("earliest");
             });
}

// The rows of readWorkRosterPeriodRows but the comparison windows' blocks,
// which are left to `windowBlocks` (when the period has windows) to take.
WorkRosterPeriodRows readWorkRosterPeriodRowsBesideWindows(
    Connection& db, StreamRosterPeriod period, const std::string& endDay, bool includesInsights,
    std::int64_t nowMs, const Calendar& calendar, StreamHistoryCache* kept, SideReaderPool* sideReaders,
    std::optional<WorkRosterWindowBlocksRead>& windowBlocks) {
  WorkRosterPeriodRows rows;
  rows.period = period;
  rows.endDay = endDay;
  const std::string startDay = workRosterPeriodStartDay(rows);
  // The comparison windows' blocks are read beside the period's rows.
  std::vector<std::pair<std::string, std::string>> windows;
  if (includesInsights) windows = WorkPeriodComparison::makeWindows(period, endDay, 4);
  const auto dayBefore = workRosterDayBefore(startDay);
  if (!windows.empty() && dayBefore) {
    // Only the windows' last days cut at the time of day of now count in
    // part: every other day is merged whole.
    const auto cutOffs = WorkPeriodComparison::windowCutOffs(period, endDay, nowMs, calendar);
    std::vector<std::string> cutDays;
    std::vector<std::optional<std::int64_t>> cutDayTimes;
    for (std::size_t w = 0; w < windows.size() && w < cutOffs.size(); ++w) {
      if (!cutOffs[w]) continue;
      cutDays.push_back(windows[w].second);
      cutDayTimes.push_back(cutOffs[w]);
    }
    windowBlocks.emplace(db, windows.front().first, *dayBefore, std::move(cutDays),
                         kWorkRosterWindowRowsPerPart, sideReaders, std::move(cutDayTimes));
  }
  // What does not depend on the period's blocks is read beside them: the
  // streams with members (their totals summed from the blocks), every
  // stream and the merge history, and the Insights rows.
  SideRead<std::vector<StreamSummary>> withMembers(
      db, sideReaders, [](Connection& c) { return StreamSummary::fetchWithMembers(c); });
  struct Streams {
    std::map<std::string, StreamSummary> every;
    std::map<std::string, std::vector<StreamMergeHistoryEntry>> mergeHistory;
  };
  SideRead<Streams> streams(db, sideReaders, [](Connection& c) {
    Streams read;
    read.every = StreamSummary::fetchAll(c);
    read.mergeHistory = StreamRoster::loadMergeHistory(c);
    return read;
  });
  std::optional<SideRead<WorkRosterPeriodRows::Insights>> insightRows;
  // The figures keep today's blocks whole: today's blocks as the shared day
  // read gives them are read beside the period's.
  const std::string today = dayKey(nowMs, calendar);
  std::optional<SideRead<std::vector<Block>>> todayBlocks;
  if (includesInsights && today >= startDay && today <= endDay) {
    todayBlocks.emplace(db, sideReaders,
                        [&today](Connection& c) { return DayBlockReads::fetchDay(c, today); });
  }
  if (includesInsights) {
    insightRows.emplace(db, sideReaders, [&](Connection& c) {
      WorkRosterPeriodRows::Insights insights;
      insights.rollups = workRosterRollups(c, startDay, endDay);
      insights.coverage.events = workRosterDayEvents(c, startDay, endDay);
      insights.coverage.observationRecordSince = MetaStore::observationRecordSince(c);
      insights.coverage.now = nowMs;
      insights.coverage.eras = CivilTimeEras::load(c);
      if (windowBlocks) {
        const std::string& first = windows.front().first;
        insights.windowRollups = workRosterRollups(c, first, *dayBefore);
        insights.windowEvents = workRosterDayEvents(c, first, *dayBefore);
        insights.floorDay = MetaStore::value(MetaKey::youProfileRawDetailSinceDay, c);
      }
      return insights;
    });
  }
  rows.ownership = kept != nullptr
                       ? kept->ownership(db)
                       : std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(db));
  // Blocks read as stored are every row of the period's days: the streams'
  // totals and the things' labels come from them rather than from scans of
  // the same rows in the database.
  std::optional<std::vector<Block>> stored = readWorkRosterStoredBlocks(
      db, startDay, endDay, WorkRosterBlockColumns::items, kWorkRosterPeriodRowsPerPart, sideReaders);
  // The labels are read beside the rest, from the things the blocks name,
  // in shares of the things side by side.
  std::deque<SideRead<std::map<std::int64_t, std::string>>> labelShares;
  if (stored) {
    std::vector<std::int64_t> things = workRosterBlockThings(*stored);
    std::sort(things.begin(), things.end());
    things.erase(std::unique(things.begin(), things.end()), things.end());
    const std::size_t shares =
        std::clamp<std::size_t>(things.size() / kWorkRosterLabelsPerShare, 1, kWorkRosterMostLabelShares);
    for (std::size_t share = 0; share < shares; ++share) {
      const auto first = things.begin() + static_cast<std::ptrdiff_t>(things.size() * share / shares);
      const auto last = things.begin() + static_cast<std::ptrdiff_t>(things.size() * (share + 1) / shares);
      labelShares.emplace_back(db, sideReaders,
                               [part = std::vector<std::int64_t>(first, last)](Connection& c) {
                                 return readWorkRosterThingLabels(c, part);
                               });
    }
  }
  std::optional<std::unordered_map<std::int64_t, std::int64_t>> totals;
  if (stored) totals = workRosterStreamTotals(*stored, *rows.ownership);
  if (totals) {
    rows.roster = StreamRoster(StreamSummary::withTotals(withMembers.take(), *totals));
  } else {
    rows.roster = StreamRoster(StreamSummary::fetchWithTotals(db, startDay, endDay, *rows.ownership));
  }
  rows.blocks = stored ? std::move(*stored) : DayBlockReads::fetchDays(db, startDay, endDay);
  if (period != StreamRosterPeriod::all)
    readWorkRosterOlderBlocks(db, startDay, rows.olderBlockCount, rows.earliestOlderDay);
  if (todayBlocks) completeWorkRosterDayBlocks(rows.blocks, today, [&] { return todayBlocks->take(); });
  if (stored) {
    // The shares hold different things.
    for (auto& share : labelShares) rows.labels.merge(share.take());
  } else {
    rows.labels = StreamRoster::thingLabelsInRange(db, startDay, endDay);
  }
  Streams streamRows = streams.take();
  rows.everyStream = std::move(streamRows.every);
  rows.roster.mergeHistory = std::move(streamRows.mergeHistory);
  rows.roster.absorbed = StreamRoster::absorbedByAnchor(rows.roster.mergeHistory);
  if (insightRows) rows.insights = insightRows->take();
  return rows;
}

}  // namespace

WorkRosterPeriodRows readWorkRosterPeriodRows(Connection& db, StreamRosterPeriod period,
                                              const std::string& endDay, bool includesInsights,
                                              std::int64_t nowMs, const Calendar& calendar,
                                              StreamHistoryCache* kept, SideReaderPool* sideReaders) {
  std::optional<WorkRosterWindowBlocksRead> windowBlocks;
  WorkRosterPeriodRows rows = readWorkRosterPeriodRowsBesideWindows(
      db, period, endDay, includesInsights, nowMs, calendar, kept, sideReaders, windowBlocks);
  if (windowBlocks) rows.insights->windowBlocks = windowBlocks->take();
  return rows;
}

WorkRosterPeriodRead fetchWorkRosterPeriodRead(Connection& db, StreamRosterPeriod period,
                                               const std::string& endDay, bool includesInsights,
                                               std::int64_t nowMs, const Calendar& calendar,
                                               StreamHistoryCache* kept, SideReaderPool* sideReaders) {
  // A period with its Insights figures reads the comparison windows' blocks
  // too, tens of MB on a long history: what was freed before the read goes
  // back to the system first, so that its peak does not stand on top of it.
  if (includesInsights) returnFreedHeapToSystem();
  WorkRosterPeriodRead read = [&] {
    std::optional<WorkRosterWindowBlocksRead> windowBlocks;
    const WorkRosterPeriodRows rows = readWorkRosterPeriodRowsBesideWindows(
        db, period, endDay, includesInsights, nowMs, calendar, kept, sideReaders, windowBlocks);
    // The windows' blocks, the longest of the reads, are taken once the
    // period's own figures are built beside them. Nothing else reads on
    // `db` meanwhile.
    if (!windowBlocks) return buildWorkRosterPeriodRead(rows, calendar);
    return buildWorkRosterPeriodRead(rows, calendar, [&] { return windowBlocks->take(); });
  }();
  // The period's blocks are gone once the read is built: the heap they took
  // goes back to the system instead of staying resident until the next read.
  returnFreedHeapToSystem();
  return read;
}

std::optional<WorkRosterHistoryKey> readWorkRosterHistoryKey(Connection& db, StreamRosterPeriod period,
                                                             const std::string& endDay,
                                                             StreamHistoryCache* kept) {
  if (period == StreamRosterPeriod::all) return std::nullopt;
  WorkRosterHistoryKey key;
  key.startDay = streamRosterPeriodStartDay(endDay, period);
  key.ownership = kept != nullptr
                      ? kept->ownership(db)
                      : std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(db));
  if (!key.ownership) key.ownership = std::make_shared<const StreamOwnershipSnapshot>();
  readWorkRosterOlderBlocks(db, key.startDay, key.olderBlockCount, key.earliestOlderDay);
  return key;
}

WorkRosterHistory readWorkRosterWholeHistory(const WorkRosterHistoryKey& key, Connection& db,
                                             const Calendar& calendar) {
  const auto last = workRosterDayBefore(key.startDay);
  if (!last) return WorkRosterHistory::build(WorkHistoryRows(), {}, {}, key, calendar);
  WorkRosterHistory history = [&] {
    static const StreamOwnershipSnapshot kNoWorkRosterOwnership;
    const StreamOwnershipSnapshot& ownership = key.ownership ? *key.ownership : kNoWorkRosterOwnership;
    // The things' labels are read beside the rows.
    WorkRosterThingLabelsRead labelsRead(db);
    // Gathered as the rows are read: no row is kept.
    if (auto parts = gatherWorkRosterHistory(db, kWorkRosterAllTimeFirstDay, *last, ownership, calendar)) {
      const auto labels = labelsRead.take(WorkRosterHistoryGathering::activityThings(*parts));
      return WorkRosterHistoryGathering::finish(std::move(*parts), labels, key);
    }
    // A row only the shared read reads as it should: the narrow rows of
    // the blocks it gives (a million whole blocks would take over half a
    // gigabyte).
    const WorkHistoryRows rows = readWorkRosterHistoryRows(db, kWorkRosterAllTimeFirstDay, *last);
    const auto labels = labelsRead.take(rows);
    return WorkRosterHistory::build(rows, ownership, labels, key, calendar);
  }();
  // Every row before the period was read to build it (tens of MB on a long
  // history): that heap goes back to the system now, not at exit.
  returnFreedHeapToSystem();
  return history;
}

}  // namespace orlune
