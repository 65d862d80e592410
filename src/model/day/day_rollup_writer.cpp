#include "model/day/day_rollup_writer.h"

#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <nlohmann/json.hpp>

#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_coverage.h"
#include "model/day/day_summary.h"
#include "model/day/focus_bucket.h"
#include "model/day/focus_run.h"
#include "model/day/hourly_stream_switches.h"
#include "model/day/saturating_ms.h"
#include "model/day/work_mix.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

std::optional<std::int64_t> rollupObservedMs(const std::string& day, const std::vector<DayEvent>& events,
                                             std::optional<std::int64_t> observationRecordSince,
                                             std::int64_t nowMs, const Calendar& calendar) {
  const auto dayStart = dayStartMs(day, calendar);
  if (!dayStart) return std::nullopt;
  const auto nextStart = nextLocalMidnight(*dayStart, calendar);
  if (!nextStart) return std::nullopt;
  if (!observationRecordSince || *dayStart < *observationRecordSince || *dayStart >= nowMs)
    return std::nullopt;
  const auto coverage = DayCoverage::compute(day, *dayStart, std::min(nowMs, *nextStart), events);
  return std::max<std::int64_t>(0, coverage.windowMs - coverage.unobservedMs);
}

}  // namespace

bool OrluneDayRollupWriter::writeRollup(Connection& connection, const std::string& day,
                                        const std::vector<Block>& blocks, std::int64_t nowMs,
                                        const Calendar& calendar, const StreamOwnership* ownership) {
  std::shared_ptr<const StreamOwnership> loaded;
  if (!ownership) {
    loaded = streams_.load(connection);
    ownership = loaded.get();
  }
  const auto stored = DayRollupRow::fetchDay(connection, day);
  const auto inputs = readDayInputs(connection, day);
  const DayRollupRow row = computeRow(day, blocks, inputs.spans, inputs.events, *ownership,
                                      inputs.observationRecordSince, nowMs, calendar);
  storeRollup(connection, row, nowMs, calendar, ownership);
  return !stored || !DayRollupRow::sameCore(row, *stored);
}

void OrluneDayRollupWriter::writeRollups(Connection& connection, const std::vector<std::string>& days,
                                         const std::function<DayBlocksFormer(const std::string&)>& readBlocks,
                                         std::int64_t nowMs, const Calendar& calendar,
                                         const StreamOwnership* ownership) {
  std::shared_ptr<const StreamOwnership> loaded;
  if (!ownership) {
    loaded = streams_.load(connection);
    ownership = loaded.get();
  }
  if (days.size() < 2) {
    for (const auto& day : days) writeRollup(connection, day, readBlocks(day)(), nowMs, calendar, ownership);
    return;
  }
  // Reading a day takes longer than forming its blocks and computing its
  // row, so a few rows in flight keep the calling thread busy with nothing
  // but SQL.
  constexpr std::size_t kRollupsInFlight = 3;
  std::deque<std::future<DayRollupRow>> inFlight;
  const auto storeOldest = [&] {
    const DayRollupRow row = inFlight.front().get();
    inFlight.pop_front();
    storeRollup(connection, row, nowMs, calendar, ownership);
  };
  for (const auto& day : days) {
    auto formBlocks = readBlocks(day);
    auto inputs = readDayInputs(connection, day);
    inFlight.push_back(
        std::async(std::launch::async, [this, day, formBlocks = std::move(formBlocks),
                                        inputs = std::move(inputs), ownership, nowMs, &calendar] {
          return computeRow(day, formBlocks(), inputs.spans, inputs.events, *ownership,
                            inputs.observationRecordSince, nowMs, calendar);
        }));
    if (inFlight.size() > kRollupsInFlight) storeOldest();
  }
  while (!inFlight.empty()) storeOldest();
}

OrluneDayRollupWriter::DayInputs OrluneDayRollupWriter::readDayInputs(Connection& connection,
                                                                      const std::string& day) {
  DayInputs inputs;
  inputs.spans = fetchMeetingSpans(day, connection);
  inputs.events = DayEventQueries::fetchDay(connection, day);
  inputs.observationRecordSince = MetaStore::observationRecordSince(connection);
  return inputs;
}

bool OrluneDayRollupWriter::rewritesDayFacts(Connection& connection, const std::string& day, std::int64_t nowMs,
                                             const Calendar& calendar) {
  // A complete day of the observed record has its facts written with it.
  const auto window = CivilTimeEras::window(day, CivilTimeEras::load(connection), calendar);
  if (!window || nowMs < window->end) return false;
  const auto recordSince = MetaStore::observationRecordSince(connection);
  return recordSince && window->start >= *recordSince;
}

void OrluneDayRollupWriter::storeRollup(Connection& connection, const DayRollupRow& row, std::int64_t nowMs,
                                        const Calendar& calendar, const StreamOwnership* ownership) {
  row.insertOrReplace(connection);
  if (rewritesDayFacts(connection, row.day, nowMs, calendar))
    dayFacts_.deriveAndSave(connection, row.day, nowMs, calendar, ownership);
}

bool OrluneDayRollupWriter::fillCreditedMs(Connection& connection, const std::string& day,
                                           const StreamOwnership& ownership) {
  const auto stored = DayRollupRow::fetchDay(connection, day);
  if (!stored || (stored->creditedMs && stored->uncreditedMs)) return false;
  const auto blocks = DayBlockReads::fetchDay(connection, day);
  if (blocks.empty()) return false;
  std::int64_t sum = 0;
  for (const auto& block : blocks) sum = saturatingAddMs(sum, block.durationMs);
  // A total that no longer matches the blocks needs a full rewrite.
  if (sum < 0 || sum != stored->totalActiveMs) return false;
  const std::int64_t credited = creditedMs(blocks, ownership);
  connection.run("UPDATE day_rollups SET credited_ms = ?, uncredited_ms = ? WHERE day = ?",
                 sqlArguments(credited, saturatingSubMs(stored->totalActiveMs, credited), day));
  return true;
}

DayRollupRow OrluneDayRollupWriter::computeRow(const std::string& day, const std::vector<Block>& blocks,
                                               const std::vector<MeetingSpan>& spans,
                                               const std::vector<DayEvent>& events,
                                               const StreamOwnership& ownership,
                                               std::optional<std::int64_t> observationRecordSince,
                                               std::int64_t nowMs, const Calendar& calendar) const {
  DayRollupRow row;
  row.day = day;
  const DaySummary summary = DaySummary::init(day, blocks);
  row.totalActiveMs = summary.totalActiveMs;
  row.firstTs = summary.firstStart;
  row.lastTs = summary.lastEnd;

  const auto transitions = streams_.transitions(blocks, ownership);
  row.contextSwitches = std::count_if(transitions.begin(), transitions.end(), [](const StreamTransition& t) {
    return t.kind == StreamTransition::Kind::streamSwitch;
  });
  row.switchHourly = encodeJSON(nlohmann::json(hourlyStreamSwitches(transitions, calendar))).value_or("[]");

  row.deepWorkMs = FocusRun::totalMs(blocks);
  row.focusRunCount = static_cast<std::int64_t>(FocusRun::sustainedRuns(blocks).size());
  nlohmann::json buckets = nlohmann::json::object();
  for (const auto& bucket : FocusBucket::buckets(blocks, calendar)) {
    if (bucket.ms > 0) buckets[bucket.key] = bucket.ms;
  }
  row.deepBuckets = encodeJSON(buckets).value_or("{}");

  const auto meetings = meetingIntervals(spans);
  row.meetingCount = static_cast<std::int64_t>(meetings.size());
  for (const auto& meeting : meetings) {
    row.meetingMs = saturatingAddMs(row.meetingMs, saturatingSubMs(meeting.end, meeting.start));
  }

  const WorkMix mix = WorkMix::init(summary.byWorkType);
  row.mixMeetingsMs = mix.durationMs(WorkMix::Kind::meetings);
  row.mixMessagingMs = mix.durationMs(WorkMix::Kind::messaging);
  row.mixOutputMs = mix.durationMs(WorkMix::Kind::output);
  row.mixIntakeMs = mix.durationMs(WorkMix::Kind::intake);

  const std::int64_t credited = creditedMs(blocks, ownership);
  row.creditedMs = credited;
  row.uncreditedMs = saturatingSubMs(row.totalActiveMs, credited);

  for (const auto& event : events) {
    if (event.kind != DayEvent::Kind::break_) continue;
    ++row.breakCount;
    row.breakMs =
        saturatingAddMs(row.breakMs, std::max<std::int64_t>(0, saturatingSubMs(event.end, event.start)));
  }

  row.longestClearGapMs = longestClearGap(row.firstTs, row.lastTs, meetings);
  row.topStreams = topStreamsJSON(blocks, ownership);
  row.afterHoursMs = std::nullopt;
  row.observedMs = rollupObservedMs(day, events, observationRecordSince, nowMs, calendar);
  row.finalizedTs = nowMs;
  return row;
}

std::int64_t OrluneDayRollupWriter::creditedMs(const std::vector<Block>& blocks,
                                               const StreamOwnership& ownership) const {
  std::int64_t total = 0;
  for (const auto& block : blocks) {
    if (block.thingID && streams_.owner(ownership, *block.thingID, block.start, block.end)) {
      total = saturatingAddMs(total, block.durationMs);
    }
  }
  return total;
}

std::optional<std::string> OrluneDayRollupWriter::topStreamsJSON(const std::vector<Block>& blocks,
                                                                 const StreamOwnership& ownership) const {
  bool anyThing = false;
  std::map<std::int64_t, std::int64_t> msByStream;
  for (const auto& block : blocks) {
    if (!block.thingID) continue;
    anyThing = true;
    if (const auto stream = streams_.owner(ownership, *block.thingID, block.start, block.end)) {
      msByStream[*stream] = saturatingAddMs(msByStream[*stream], block.durationMs);
    }
  }
  if (!anyThing) return std::nullopt;
  std::vector<DayRollupRow::TopStream> top;
  for (const auto& [id, ms] : msByStream) top.push_back({id, ms});
  std::sort(top.begin(), top.end(), [](const DayRollupRow::TopStream& a, const DayRollupRow::TopStream& b) {
    return a.ms != b.ms ? a.ms > b.ms : a.id < b.id;
  });
  if (top.size() > 5) top.resize(5);
  nlohmann::json array = nlohmann::json::array();
  for (const auto& stream : top) array.push_back({{"id", stream.id}, {"ms", stream.ms}});
  return encodeJSON(array).value_or("[]");
}

std::optional<std::int64_t> OrluneDayRollupWriter::longestClearGap(
    std::optional<std::int64_t> first, std::optional<std::int64_t> last,
    const std::vector<MeetingInterval>& intervals) {
  if (!first || !last || *last < *first) return std::nullopt;
  std::int64_t cursor = *first;
  std::int64_t best = 0;
  for (const auto& interval : intervals) {
    if (!(interval.start < *last && interval.end > *first)) continue;
    best = std::max(best, saturatingSubMs(interval.start, cursor));
    cursor = std::max(cursor, interval.end);
  }
  return std::max(best, saturatingSubMs(*last, cursor));
}

std::vector<MeetingInterval> OrluneDayRollupWriter::meetingIntervals(const std::vector<MeetingSpan>& spans) {
  std::vector<MeetingInterval> intervals;
  intervals.reserve(spans.size());
  for (const auto& span : spans) intervals.push_back({span.start, std::max(span.start, span.end)});
  return mergeMeetingIntervals(std::move(intervals));
}

std::vector<MeetingInterval> OrluneDayRollupWriter::mergeMeetingIntervals(
    std::vector<MeetingInterval> intervals) {
  std::vector<DayCoverage::Interval> spans;
  spans.reserve(intervals.size());
  for (const auto& interval : intervals) spans.push_back({interval.start, interval.end});
  std::vector<MeetingInterval> out;
  for (const auto& merged : DayCoverage::merge(std::move(spans))) out.push_back({merged.start, merged.end});
  return out;
}

std::vector<MeetingSpan> OrluneDayRollupWriter::fetchMeetingSpans(std::string_view day,
                                                                  Connection& connection) {
  return connection.fetchAll<MeetingSpan>("SELECT * FROM meeting_spans WHERE day = ? ORDER BY start_ts ASC",
                                          sqlArguments(day),
                                          [](const Row& row) { return MeetingSpan::decode(row); });
}

std::optional<std::string> OrluneDayRollupWriter::encodeJSON(const nlohmann::json& value) {
  try {
    return value.dump();  // nlohmann::json keeps object keys sorted
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace orlune
