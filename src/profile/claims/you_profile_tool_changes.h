#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_tool_change.h"

namespace orlune {

class Calendar;

// "tool", "stream" and "arrived", "faded"; any other text gives nullopt.
std::string_view youProfileToolChangeKindText(YouProfileToolChange::Kind kind);
std::optional<YouProfileToolChange::Kind> youProfileToolChangeKindFromText(std::string_view text);
std::string_view youProfileToolChangeDirectionText(YouProfileToolChange::Direction direction);
std::optional<YouProfileToolChange::Direction> youProfileToolChangeDirectionFromText(std::string_view text);

// Tools and streams that newly took two hours or more a week, or fell under
// half an hour a week, and stayed there for two weeks or more. Only complete
// weeks with at least three recorded days are examined, and only changes in
// the last thirteen of them count. Pure.
namespace YouProfileToolChanges {

// A week that was examined: its Monday, its Sunday and its recorded days.
struct ExaminedWeek {
  std::string start;
  std::string end;
  std::vector<std::string> days;  // ascending
  bool operator==(const ExaminedWeek&) const = default;
};

// One examined week of one tool or stream.
struct Week {
  std::string start;  // Monday
  std::string end;    // Sunday
  std::int64_t ms = 0;
  bool operator==(const Week&) const = default;
};

// A change found in a series of weekly sums.
struct Detection {
  YouProfileToolChange::Direction direction = YouProfileToolChange::Direction::arrived;
  std::size_t weekIndex = 0;  // the change week
  std::int64_t weeklyMs = 0;
  bool operator==(const Detection&) const = default;
};

// At most five changes, largest weekly time first (then name, then key).
// `timeByKey` holds each key's ms by day key; days on or after `endDay`
// never count; `activeDays` are the days with recorded active time.
std::vector<YouProfileToolChange> build(
    const std::map<std::string, std::map<std::string, std::int64_t>>& timeByKey,
    const std::map<std::string, std::string>& namesByKey, const std::vector<std::string>& activeDays,
    std::string_view endDay, const Calendar& calendar);

// The complete weeks (Sunday before `endDay`) holding three or more of the
// active days before `endDay`, in order.
std::vector<ExaminedWeek> examinedWeeks(const std::vector<std::string>& activeDays, std::string_view endDay,
                                        const Calendar& calendar);

// Pairs the weeks with their sums, up to the shorter list.
std::vector<Week> weeklyTotals(const std::vector<ExaminedWeek>& weeks,
                               const std::vector<std::int64_t>& weeklyMs);

// An arrival (two low weeks, then a run of two or more high weeks, with one
// week in between allowed), else a fade the other way round; nullopt
// otherwise.
std::optional<Detection> detect(const std::vector<std::int64_t>& weeklyMs);

}  // namespace YouProfileToolChanges
}  // namespace orlune
