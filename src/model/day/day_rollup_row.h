#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class Connection;
class Row;

// One `day_rollups` row: a compact summary of one local day's activity, read
// by the planner, the Insights page and the You profile. Written only by the
// rollup writer.
struct DayRollupRow {
  std::string day;
  std::int64_t totalActiveMs = 0;
  std::optional<std::int64_t> firstTs;
  std::optional<std::int64_t> lastTs;
  std::int64_t deepWorkMs = 0;
  std::string deepBuckets = "{}";  // JSON object: bucket key → ms, only buckets with time
  std::int64_t focusRunCount = 0;
  std::int64_t contextSwitches = 0;  // stream switches
  std::string switchHourly = "[]";   // JSON array of 24 per-hour stream switch counts
  std::int64_t meetingCount = 0;
  std::int64_t meetingMs = 0;
  std::optional<std::int64_t> longestClearGapMs;
  std::int64_t mixMeetingsMs = 0;
  std::int64_t mixMessagingMs = 0;
  std::int64_t mixOutputMs = 0;
  std::int64_t mixIntakeMs = 0;
  std::optional<std::string> topStreams;  // JSON array of TopStream, at most five
  std::int64_t breakCount = 0;
  std::int64_t breakMs = 0;
  std::optional<std::int64_t> afterHoursMs;  // never computed
  std::optional<std::int64_t> observedMs;
  std::optional<std::int64_t> creditedMs;
  std::optional<std::int64_t> uncreditedMs;
  std::int64_t finalizedTs = 0;

  bool operator==(const DayRollupRow&) const = default;

  // One stream's time on the day: {"id":…,"ms":…}.
  struct TopStream {
    std::int64_t id = 0;
    std::int64_t ms = 0;
    bool operator==(const TopStream&) const = default;
  };

  // The streams of a `top_streams` text; nullopt unless it is an array of
  // objects whose "id" and "ms" are both integers.
  static std::optional<std::vector<TopStream>> decodeTopStreams(std::string_view json);

  // Equal once both have observedMs, creditedMs and uncreditedMs absent and
  // finalizedTs 0: the content that tells whether a day's rollup changed.
  static bool sameCore(DayRollupRow a, DayRollupRow b);

  // Reads by column name; throws DecodingError for a missing required column.
  static DayRollupRow decode(const Row& row);
  // The day's stored row, or nullopt.
  static std::optional<DayRollupRow> fetchDay(Connection& connection, std::string_view day);
  // Inserts the row, replacing a stored row of the same day whole.
  void insertOrReplace(Connection& connection) const;
};

}  // namespace orlune
