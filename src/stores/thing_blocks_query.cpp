#include "stores/thing_blocks_query.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "database/days/day_key.h"
#include "database/days/local_day_resolver.h"
#include "database/sql/connection.h"
#include "stores/thing_sessions.h"
#include "stores/thing_summaries.h"

namespace orlune {

namespace {

// The listed blocks, by id, newest first.
constexpr const char* kThingBlockRowsByIdSql =
    "SELECT b.*, t.label AS thing_label, t.kind AS thing_kind,\n"
    "       t.identity_key AS thing_identity_key\n"
    "FROM blocks b JOIN things t ON b.thing_id = t.id\n"
    "WHERE b.id IN (SELECT value FROM json_each(?))\n"
    "ORDER BY b.start_ts DESC, b.id DESC";

// Only the spans of every block of the thing: one narrow pass gives both
// the figures over all of them and which are the newest.
constexpr const char* kThingSpansSql = "SELECT id, start_ts, end_ts FROM blocks WHERE thing_id = ?";

struct ThingSpan {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

std::vector<ThingSpan> fetchThingSpans(Connection& db, std::int64_t thingID) {
  std::vector<ThingSpan> spans;
  db.forEach(kThingSpansSql, {thingID}, [&](const Row& row) {
    spans.push_back({row.int64("id"), row.int64("start_ts"), row.int64("end_ts")});
  });
  return spans;
}

// The figures over every span: the sessions of the blocks by start, then
// id, as summarizeThing counts them. Days are the local days the blocks start on.
std::optional<ThingTotals> thingTotalsOf(std::vector<ThingSpan> spans, const Calendar& calendar) {
  if (spans.empty()) return std::nullopt;
  std::sort(spans.begin(), spans.end(), [](const ThingSpan& a, const ThingSpan& b) {
    return std::tie(a.start, a.id) < std::tie(b.start, b.id);
  });
  ThingTotals totals;
  totals.blockCount = static_cast<std::int64_t>(spans.size());
  totals.firstStart = spans.front().start;
  totals.lastEnd = spans.front().end;
  ThingSessionCounter sessions;
  // The starts come in order: the resolver keys a day's run of starts with
  // two comparisons each.
  LocalDayResolver resolver(calendar);
  std::set<std::string> days;
  std::string lastDay;
  for (const ThingSpan& span : spans) {
    totals.totalMs += std::max<std::int64_t>(span.end - span.start, 0);
    sessions.add(span.start, span.end);
    totals.lastEnd = std::max(totals.lastEnd, span.end);
    std::string day = resolver.dayKey(span.start);
    if (days.empty() || day != lastDay) {
      days.insert(day);
      lastDay = std::move(day);
    }
  }
  totals.sessions = sessions.count();
  totals.days = static_cast<std::int64_t>(days.size());
  return totals;
}

std::vector<ThingBlockRow> fetchThingBlockRowsByID(Connection& db, const std::vector<ThingSpan>& spans,
                                                   std::int64_t limit) {
  std::vector<const ThingSpan*> newest;
  newest.reserve(spans.size());
  for (const ThingSpan& span : spans) newest.push_back(&span);
  const auto count =
      static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(newest.size())));
  std::partial_sort(newest.begin(), newest.begin() + static_cast<std::ptrdiff_t>(count), newest.end(),
                    [](const ThingSpan* a, const ThingSpan* b) {
                      return std::tie(a->start, a->id) > std::tie(b->start, b->id);
                    });
  std::string ids = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) ids += ',';
    ids += std::to_string(newest[i]->id);
  }
  ids += ']';
  std::vector<ThingBlockRow> rows;
  rows.reserve(count);
  db.forEach(kThingBlockRowsByIdSql, {ids},
             [&](const Row& row) { rows.push_back(ThingBlockRow::decode(row)); });
  return rows;
}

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
  return fetchThingBlockRowsByID(db, fetchThingSpans(db, thingID), limit);
}

std::optional<ThingTotals> fetchThingTotals(Connection& db, std::int64_t thingID, const Calendar& calendar) {
  return thingTotalsOf(fetchThingSpans(db, thingID), calendar);
}

std::optional<ThingBlocksResponse> fetchThingBlocks(Connection& db, std::int64_t thingID, std::int64_t limit,
                                                    const EntityResolver::SiteNames& siteNames,
                                                    const Calendar& calendar) {
  std::vector<ThingSpan> spans = fetchThingSpans(db, thingID);
  if (spans.empty()) return std::nullopt;
  std::vector<ThingBlockRow> rows = fetchThingBlockRowsByID(db, spans, limit);
  if (rows.empty()) return std::nullopt;
  ThingBlocksResponse response;
  response.thing = summarizeThing(thingID, rows, siteNames, calendar);
  response.blockCount = static_cast<std::int64_t>(spans.size());
  // A thing with more blocks than the page lists is counted whole.
  if (static_cast<std::int64_t>(spans.size()) > static_cast<std::int64_t>(rows.size())) {
    if (const auto totals = thingTotalsOf(std::move(spans), calendar)) {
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
