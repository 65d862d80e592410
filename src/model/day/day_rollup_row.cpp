#include "model/day/day_rollup_row.h"

#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"

namespace orlune {

bool DayRollupRow::sameCore(DayRollupRow a, DayRollupRow b) {
  for (DayRollupRow* row : {&a, &b}) {
    row->observedMs.reset();
    row->creditedMs.reset();
    row->uncreditedMs.reset();
    row->finalizedTs = 0;
  }
  return a == b;
}

std::optional<std::vector<DayRollupRow::TopStream>> DayRollupRow::decodeTopStreams(std::string_view json) {
  const auto parsed = parseJson(json);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<TopStream> out;
  for (const auto& element : *parsed) {
    if (!element.is_object()) return std::nullopt;
    const auto id = element.find("id");
    const auto ms = element.find("ms");
    if (id == element.end() || ms == element.end() || !id->is_number_integer() || !ms->is_number_integer()) {
      return std::nullopt;
    }
    out.push_back({id->get<std::int64_t>(), ms->get<std::int64_t>()});
  }
  return out;
}

DayRollupRow DayRollupRow::decode(const Row& row) {
  DayRollupRow out;
  out.day = row.text("day");
  out.totalActiveMs = row.int64("total_active_ms");
  out.firstTs = row.optionalInt64("first_ts");
  out.lastTs = row.optionalInt64("last_ts");
  out.deepWorkMs = row.int64("deep_work_ms");
  out.deepBuckets = row.text("deep_buckets");
  out.focusRunCount = row.int64("focus_run_count");
  out.contextSwitches = row.int64("context_switches");
  out.switchHourly = row.text("switch_hourly");
  out.meetingCount = row.int64("meeting_count");
  out.meetingMs = row.int64("meeting_ms");
  out.longestClearGapMs = row.optionalInt64("longest_clear_gap_ms");
  out.mixMeetingsMs = row.int64("mix_meetings_ms");
  out.mixMessagingMs = row.int64("mix_messaging_ms");
  out.mixOutputMs = row.int64("mix_output_ms");
  out.mixIntakeMs = row.int64("mix_intake_ms");
  out.topStreams = row.optionalText("top_streams");
  out.breakCount = row.int64("break_count");
  out.breakMs = row.int64("break_ms");
  out.afterHoursMs = row.optionalInt64("after_hours_ms");
  out.observedMs = row.optionalInt64("observed_ms");
  out.creditedMs = row.optionalInt64("credited_ms");
  out.uncreditedMs = row.optionalInt64("uncredited_ms");
  out.finalizedTs = row.int64("finalized_ts");
  return out;
}

std::optional<DayRollupRow> DayRollupRow::fetchDay(Connection& connection, std::string_view day) {
  return connection.fetchOne<DayRollupRow>("SELECT * FROM day_rollups WHERE day = ?", sqlArguments(day),
                                           [](const Row& row) { return decode(row); });
}

void DayRollupRow::insertOrReplace(Connection& connection) const {
  connection.run(
      "INSERT OR REPLACE INTO day_rollups (day, total_active_ms, first_ts, last_ts, deep_work_ms, "
      "deep_buckets, "
      "focus_run_count, context_switches, switch_hourly, meeting_count, meeting_ms, longest_clear_gap_ms, "
      "mix_meetings_ms, mix_messaging_ms, mix_output_ms, mix_intake_ms, top_streams, break_count, break_ms, "
      "after_hours_ms, observed_ms, credited_ms, uncredited_ms, finalized_ts) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      sqlArguments(day, totalActiveMs, firstTs, lastTs, deepWorkMs, deepBuckets, focusRunCount,
                   contextSwitches, switchHourly, meetingCount, meetingMs, longestClearGapMs, mixMeetingsMs,
                   mixMessagingMs, mixOutputMs, mixIntakeMs, topStreams, breakCount, breakMs, afterHoursMs,
                   observedMs, creditedMs, uncreditedMs, finalizedTs));
}

}  // namespace orlune
