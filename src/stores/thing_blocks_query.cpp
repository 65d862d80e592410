#include "stores/thing_blocks_query.h"

#include <set>
#include <string>
#include <utility>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "stores/thing_summaries.h"

namespace orlune {

namespace {

constexpr const char* kThingBlockRowsSql =
    "SELECT b.*, t.label AS thing_label, t.kind AS thing_kind,\n"
    "       t.identity_key AS thing_identity_key\n"
    "FROM blocks b JOIN things t ON b.thing_id = t.id\n"
    "WHERE b.thing_id = ?\n"
    "ORDER BY b.start_ts DESC\n"
    "LIMIT ?";

// A run of blocks ends where the next block starts more than five minutes
// after the latest end so far, the rule summarizeThing walks in memory.
constexpr const char* kThingTotalsSql = R"(
WITH spans AS (
  SELECT start_ts, end_ts,
         MAX(end_ts) OVER (ORDER BY start_ts, id ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS latest_end
  FROM blocks WHERE thing_id = ?)
SELECT COUNT(*) AS block_count,
       COALESCE(SUM(MAX(end_ts - start_ts, 0)), 0) AS total_ms,
       COALESCE(SUM(latest_end IS NULL OR start_ts - latest_end > 300000), 0) AS sessions,
       MIN(start_ts) AS first_start,
       MAX(end_ts) AS last_end
FROM spans)";

// The starts of a thing's blocks in quarter hours, each with its earliest
// and latest start: a local day boundary falls at most once inside a quarter
// hour, so the two ends name every local day its blocks start on.
constexpr const char* kThingStartQuartersSql =
    "SELECT MIN(start_ts) AS first_start, MAX(start_ts) AS last_start FROM blocks WHERE thing_id = ? "
    "GROUP BY start_ts / 900000";

BlockRow thingBlockRowToBlockRow(ThingBlockRow&& row) {
  BlockRow out;
  out.id = row.id;
  out.start = row.start;
  out.end = row.end;
  out.appName = std::move(row.appName);
  out.bundleID = std::move(row.bundleID);
  out.windowTitle = std::move(row.windowTitle);
  out.url = std::move(row.url);
  out.appPath = std::move(row.appPath);
  out.entity = std::move(row.entity);
  out.category = std::move(row.category);
  out.activityType = std::move(row.activityType);
  out.day = std::move(row.day);
  out.thingID = row.thingID;
  out.siteDomain = std::move(row.siteDomain);
  out.workType = std::move(row.workType);
  out.terminalProgram = std::move(row.terminalProgram);
  return out;
}

}  // namespace

std::vector<ThingBlockRow> fetchThingBlockRows(Connection& db, std::int64_t thingID, std::int64_t limit) {
  std::vector<ThingBlockRow> rows;
  db.forEach(kThingBlockRowsSql, {thingID, limit},
             [&](const Row& row) { rows.push_back(ThingBlockRow::decode(row)); });
  return rows;
}

std::optional<ThingTotals> fetchThingTotals(Connection& db, std::int64_t thingID, const Calendar& calendar) {
  ThingTotals totals;
  db.forEach(kThingTotalsSql, {thingID}, [&](const Row& row) {
    totals.blockCount = row.int64("block_count");
    totals.totalMs = row.int64("total_ms");
    totals.sessions = row.int64("sessions");
    totals.firstStart = row.optionalInt64("first_start").value_or(0);
    totals.lastEnd = row.optionalInt64("last_end").value_or(0);
  });
  if (totals.blockCount == 0) return std::nullopt;
  std::set<std::string> days;
  db.forEach(kThingStartQuartersSql, {thingID}, [&](const Row& row) {
    days.insert(dayKey(row.int64("first_start"), calendar));
    days.insert(dayKey(row.int64("last_start"), calendar));
  });
  totals.days = static_cast<std::int64_t>(days.size());
  totals.sessions = std::max<std::int64_t>(totals.sessions, 1);
  return totals;
}

std::optional<ThingBlocksResponse> fetchThingBlocks(Connection& db, std::int64_t thingID, std::int64_t limit,
                                                    const EntityResolver::SiteNames& siteNames,
                                                    const Calendar& calendar) {
  std::vector<ThingBlockRow> rows = fetchThingBlockRows(db, thingID, limit);
  if (rows.empty()) return std::nullopt;
  ThingBlocksResponse response;
  response.thing = summarizeThing(thingID, rows, siteNames, calendar);
  // A thing with more blocks than the page lists is counted whole.
  if (static_cast<std::int64_t>(rows.size()) >= limit) {
    if (const auto totals = fetchThingTotals(db, thingID, calendar)) {
      response.thing.totalMs = totals->totalMs;
      response.thing.sessions = totals->sessions;
      response.thing.days = totals->days;
      response.thing.firstStart = totals->firstStart;
      response.thing.lastEnd = totals->lastEnd;
    }
  }
  response.blocks.reserve(rows.size());
  for (ThingBlockRow& row : rows) {
    std::optional<std::string> siteName;
    if (row.siteDomain) siteName = EntityResolver::siteDisplayName(*row.siteDomain, siteNames);
    if (auto block = Block::fromRow(thingBlockRowToBlockRow(std::move(row)), siteName))
      response.blocks.push_back(std::move(*block));
  }
  return response;
}

}  // namespace orlune
