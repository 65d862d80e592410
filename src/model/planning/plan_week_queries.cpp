#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_snapshot_builder.h"
#include "model/day/day_snapshot_sources.h"
#include "model/planning/craft_queries.h"
#include "model/planning/plan_label_store.h"
#include "model/planning/plan_week.h"
#include "model/streams/stream_ownership.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {
namespace {

constexpr std::string_view kPlanWeekEventsSql =
    "SELECT * FROM events WHERE start_ts < ? AND end_ts > ? AND deletion_state = 'active' ORDER BY start_ts, "
    "id";

constexpr std::size_t kPlanWeekIDChunk = 500;

std::vector<std::pair<std::int64_t, std::int64_t>> planWeekSpans(Connection& db, std::string_view sql,
                                                                 std::int64_t start, std::int64_t end) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  db.forEach(sql, sqlArguments(end, start),
             [&](const Row& row) { out.emplace_back(row.int64("start_ts"), row.int64("end_ts")); });
  return out;
}

bool isPlanWeekCandidate(const CraftPlanningEvent& event) {
  return event.isActive && !event.isAllDay && event.responseStatus != "declined" && event.start < event.end;
}

}  // namespace

PlanWeekSnapshot PlanWeekSnapshot::empty(std::string weekStart, std::string weekEnd) {
  PlanWeekSnapshot out;
  out.weekStart = std::move(weekStart);
  out.weekEnd = std::move(weekEnd);
  return out;
}

std::map<std::int64_t, std::int64_t> PlanWeekQueries::intendedStreams(
    const std::vector<std::int64_t>& eventIDs, Connection& db) {
  std::map<std::int64_t, std::int64_t> out;
  for (std::size_t first = 0; first < eventIDs.size(); first += kPlanWeekIDChunk) {
    const std::size_t count = std::min(kPlanWeekIDChunk, eventIDs.size() - first);
    std::string sql = "SELECT event_id, intended_stream_id FROM hold_attainment WHERE event_id IN (";
    SqlArguments arguments;
    for (std::size_t index = 0; index < count; ++index) {
      sql += index == 0 ? "?" : ",?";
      arguments.emplace_back(eventIDs[first + index]);
    }
    sql += ") AND intended_stream_id IS NOT NULL";
    db.forEach(sql, arguments, [&](const Row& row) {
      const auto eventID = row.optionalInt64("event_id");
      const auto stream = row.optionalInt64("intended_stream_id");
      if (eventID && stream) out.insert_or_assign(*eventID, *stream);
    });
  }
  return out;
}

std::optional<PlanDayEvidence> PlanWeekQueries::dayEvidence(std::string_view day, std::int64_t now,
                                                            const StreamOwnershipSnapshot& ownership,
                                                            const Calendar& calendar, Connection& db) {
  const auto window = CivilTimeEras::window(day, CivilTimeEras::load(db), calendar);
  if (!window) return std::nullopt;
  PlanDayEvidence evidence;
  evidence.windowStart = window->start;
  evidence.windowEnd = window->end;
  evidence.calendar = window->calendar;
  auto blocks = DayBlockReads::fetchOverlapping(db, window->start, window->end);
  evidence.unobserved = planWeekSpans(
      db, "SELECT start_ts, end_ts FROM day_events WHERE start_ts < ? AND end_ts > ? AND kind = 'unobserved'",
      window->start, window->end);
  evidence.meetings =
      planWeekSpans(db, "SELECT start_ts, end_ts FROM meeting_spans WHERE start_ts < ? AND end_ts > ?",
                    window->start, window->end);
  const std::int64_t cutoff = std::min(now, window->end);
  const auto sources = DaySnapshotSources::load(day, blocks, db);
  auto segments = DaySnapshotBuilder::segmentsPerBlock(blocks, cutoff, ownership, sources);
  evidence.activities.reserve(blocks.size());
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    auto& segment = segments[index];
    if (!segment) continue;
    PlanDayActivity& activity =
        evidence.activities.emplace_back(std::move(*segment), std::move(blocks[index]), std::nullopt);
    const auto& kind = activity.segment.thingKind;
    if (activity.block.thingID &&
        (kind == EntityResolver::ThingKind::pullRequest || kind == EntityResolver::ThingKind::issue)) {
      if (const auto thing = sources.things.find(*activity.block.thingID); thing != sources.things.end()) {
        activity.workItemIdentity = thing->second.identityKey;
      }
    }
  }
  return evidence;
}

PlanWeekSnapshot PlanWeekQueries::snapshot(Connection& db, std::string_view weekStart,
                                           std::string_view weekEnd, std::int64_t now,
                                           const Calendar& calendar, const PlanWeekFactBuilder* facts) {
  // 1. The week window [S, E).
  const auto start = dayStartMs(weekStart, calendar);
  const auto endLabel = dayLabelDate(weekEnd);
  std::optional<std::int64_t> end;
  if (endLabel)
    end = dayStartMs(dayKeyOfDate(dayLabelDateAddingDays(*endLabel, 1), labelCalendar()), calendar);
  if (!start || !end) return PlanWeekSnapshot::empty(std::string(weekStart), std::string(weekEnd));

  PlanWeekSnapshot out;
  out.weekStart = std::string(weekStart);
  out.weekEnd = std::string(weekEnd);
  out.now = now;

  // 2–3. The events as the planner sees them.
  const auto colours = CraftQueries::calendarColors(db);
  const auto written = CraftQueries::writtenHoldEventIDs(*start, *end, db);
  db.forEach(kPlanWeekEventsSql, sqlArguments(*end, *start), [&](const Row& row) {
    if (auto event = CraftQueries::planningEvent(EventRow::decode(row), colours, written)) {
      out.events.push_back(std::move(*event));
    }
  });

  // 4. Labels and their matches.
  out.labels = PlanLabelStore::allLabels(db);
  out.blockLabels = PlanLabelStore::blockLabels(db);
  const auto streams = PlanLabelStore::streamIDsByAnchor(db);
  std::map<std::int64_t, PlanBlockMatch> matches;
  for (const auto& label : out.labels) matches.emplace(label.id, PlanBlockMatch::of(label.match, streams));

  // 5. The system's focus holds and their intended streams.
  std::vector<std::int64_t> holdIDs;
  for (const auto& event : out.events) {
    if (event.isOrluneHold) holdIDs.push_back(event.rowID);
  }
  const auto intended = intendedStreams(holdIDs, db);

  // 6–8. Planned blocks, with the facts of those that have ended. A day's
  // evidence is large: the ended blocks are measured day by day, each day's
  // evidence read once and let go before the next is read.
  std::map<std::string_view, std::vector<std::pair<std::int64_t, PlanLabelledBlock>>> endedByDay;
  for (const auto& event : out.events) {
    if (!isPlanWeekCandidate(event)) continue;
    PlanLabelledBlock block;
    block.start = event.start;
    block.end = event.end;
    block.labelID = out.blockLabels.labelOf(event.blockKey, event.calendarID);
    PlanChartKey key = PlanChartKey::focusHolds();
    const auto match = block.labelID ? matches.find(*block.labelID) : matches.end();
    if (match != matches.end()) {
      key = PlanChartKey::label(*block.labelID);
      block.match = match->second;
    } else if (event.isOrluneHold) {
      if (const auto stream = intended.find(event.rowID); stream != intended.end()) {
        block.match.streamID = stream->second;
      }
    } else {
      continue;
    }
    out.plannedBlocks.insert_or_assign(event.rowID, PlanWeekBlock{key, event.start, event.end, std::nullopt});
    if (facts != nullptr && now >= event.end)
      endedByDay[event.day].emplace_back(event.rowID, std::move(block));
  }
  if (!endedByDay.empty()) {
    const auto ownership = StreamOwnershipSnapshot::load(db);
    for (const auto& [day, ended] : endedByDay) {
      const auto evidence = dayEvidence(day, now, ownership, calendar, db);
      if (!evidence) continue;
      for (const auto& [rowID, block] : ended)
        out.plannedBlocks.at(rowID).fact = facts->fact(block, *evidence);
    }
  }

  // 9. Tense.
  out.tense = now >= *end    ? PlanWeekTense::past
              : now < *start ? PlanWeekTense::upcoming
                             : PlanWeekTense::current;
  // 10. The stored filter and schedule.
  const auto filter = MetaStore::craftCalendarFilter(db);
  out.filter = CraftCanvasFilter{filter.hiddenCalendars, filter.showsReminders};
  out.workingSchedule = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, db)).schedule;
  return out;
}

}  // namespace orlune
