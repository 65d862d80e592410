#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "model/day/day_summary.h"

namespace orlune {

// Time of the blocks that started on one day of a week.
struct WeekDayTotal {
  std::string day;
  std::int64_t totalMs = 0;
  bool operator==(const WeekDayTotal&) const = default;
};

// The totals of one Monday-to-Sunday week.
struct WeekSummary {
  std::string weekStart;  // the Monday
  std::string weekEnd;    // the Sunday
  std::int64_t totalActiveMs = 0;
  std::vector<WeekDayTotal> days;  // the seven days, Monday first
  std::vector<Total> byCategory;   // largest first; ties in order of first appearance
  std::vector<Total> byActivity;
  std::vector<Total> byWorkType;  // blocks with a work type only
  bool operator==(const WeekSummary&) const = default;
};

// Folds blocks into the week of `dayKey`: each block counts wholly on the
// day its start falls on in `calendar` (never split at midnight); a block
// that started outside the week still counts in the total and the
// breakdowns but on no day. A key that names no date gives empty bounds and
// no days. Pure.
WeekSummary summarizeWeek(std::string_view dayKey, const std::vector<Block>& blocks,
                          const Calendar& calendar);

// JSON objects keyed by the field names.
void to_json(nlohmann::json& json, const WeekDayTotal& total);
void from_json(const nlohmann::json& json, WeekDayTotal& total);
void to_json(nlohmann::json& json, const WeekSummary& summary);
void from_json(const nlohmann::json& json, WeekSummary& summary);

}  // namespace orlune
