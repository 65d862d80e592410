#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/block.h"
#include "database/records/day_event.h"
#include "database/records/day_summary_row.h"

namespace orlune {

class Connection;

// Reads of one day's rows, inside the caller's read or write.

struct BlockQueries {
  // Every block of the day, ordered by start, end and id, each named by its
  // site's display name where the site has one.
  static std::vector<Block> fetchDay(Connection& connection, std::string_view day);
};

struct DaySummaryQueries {
  static std::optional<DaySummaryRow> fetchDay(Connection& connection, std::string_view day);
};

struct DayEventQueries {
  // The day's events ordered by start.
  static std::vector<DayEvent> fetchDay(Connection& connection, std::string_view day);
  // True when the day holds at least one "login" row.
  static bool hasLogin(Connection& connection, std::string_view day);
};

// The days before `beforeDay` that hold blocks and whose summary is not
// final, that have no rollup, or whose rollup's total differs from the sum
// over their blocks of max(end − start, 0); ascending. Reads the per-day
// totals the blocks' triggers keep, so it costs one row per day.
std::vector<std::string> pendingSummaryDays(Connection& connection, std::string_view beforeDay);

// The latest day that holds a block; nullopt when there is none.
std::optional<std::string> latestRecordedDay(Connection& connection);

// How many distinct days before `beforeDay` hold blocks.
std::int64_t recordedDayCount(Connection& connection, std::string_view beforeDay);

// True when a meeting span overlaps [rangeStart, rangeEnd) (touching is no
// overlap). Note the order: the range end comes first.
bool meetingSpanOverlaps(Connection& connection, std::int64_t rangeEnd, std::int64_t rangeStart);

// The earliest start of a meeting span at or after `from`; nullopt when none
// starts there.
std::optional<std::int64_t> firstMeetingSpanStartFrom(Connection& connection, std::int64_t from);

// The active, timed calendar event that overlaps [start, end) the most; ties
// go to the earlier start, then the lower id. nullopt when none overlaps.
std::optional<std::int64_t> eventIDOverlapping(Connection& connection, std::int64_t start, std::int64_t end);

}  // namespace orlune
