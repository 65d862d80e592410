#include "stores/week_summary.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "database/days/day_key.h"
#include "model/day/saturating_ms.h"
#include "stores/day_key_calendar.h"

namespace orlune {

namespace {

// Totals in order of first appearance, then sorted by time, largest first,
// keeping that order among equals.
class WeekBreakdown {
 public:
  void add(const std::string& key, std::int64_t ms) {
    auto [it, inserted] = index_.try_emplace(key, totals_.size());
    if (inserted) totals_.push_back(Total{key, 0});
    totals_[it->second].ms = saturatingAddMs(totals_[it->second].ms, ms);
  }
  std::vector<Total> ranked() && {
    std::stable_sort(totals_.begin(), totals_.end(),
                     [](const Total& a, const Total& b) { return a.ms > b.ms; });
    return std::move(totals_);
  }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Total> totals_;
};

}  // namespace

WeekSummary summarizeWeek(std::string_view dayKeyText, const std::vector<Block>& blocks,
                          const Calendar& calendar) {
  WeekSummary summary;
  std::unordered_map<std::string, std::int64_t> dayTotals;
  if (const auto bounds = weekBounds(dayKeyText)) {
    summary.weekStart = bounds->weekStart;
    summary.weekEnd = bounds->weekEnd;
    std::string key = bounds->weekStart;
    for (int i = 0; i < 7; ++i) {
      summary.days.push_back(WeekDayTotal{key, 0});
      dayTotals.emplace(key, 0);
      key = dayKeyAddingDays(1, key).value_or(key);
    }
  }
  WeekBreakdown byCategory;
  WeekBreakdown byActivity;
  WeekBreakdown byWorkType;
  for (const auto& block : blocks) {
    summary.totalActiveMs = saturatingAddMs(summary.totalActiveMs, block.durationMs);
    auto& day = dayTotals[dayKey(block.start, calendar)];
    day = saturatingAddMs(day, block.durationMs);
    byCategory.add(block.category, block.durationMs);
    byActivity.add(block.activityType, block.durationMs);
    if (block.workType) byWorkType.add(*block.workType, block.durationMs);
  }
  for (auto& day : summary.days) day.totalMs = dayTotals[day.day];
  summary.byCategory = std::move(byCategory).ranked();
  summary.byActivity = std::move(byActivity).ranked();
  summary.byWorkType = std::move(byWorkType).ranked();
  return summary;
}

void to_json(nlohmann::json& json, const WeekDayTotal& total) {
  json = nlohmann::json{{"day", total.day}, {"totalMs", total.totalMs}};
}

void from_json(const nlohmann::json& json, WeekDayTotal& total) {
  total.day = json.at("day").get<std::string>();
  total.totalMs = json.at("totalMs").get<std::int64_t>();
}

void to_json(nlohmann::json& json, const WeekSummary& summary) {
  json = nlohmann::json{{"weekStart", summary.weekStart},         {"weekEnd", summary.weekEnd},
                        {"totalActiveMs", summary.totalActiveMs}, {"days", summary.days},
                        {"byCategory", summary.byCategory},       {"byActivity", summary.byActivity},
                        {"byWorkType", summary.byWorkType}};
}

void from_json(const nlohmann::json& json, WeekSummary& summary) {
  summary.weekStart = json.at("weekStart").get<std::string>();
  summary.weekEnd = json.at("weekEnd").get<std::string>();
  summary.totalActiveMs = json.at("totalActiveMs").get<std::int64_t>();
  summary.days = json.at("days").get<std::vector<WeekDayTotal>>();
  summary.byCategory = json.at("byCategory").get<std::vector<Total>>();
  summary.byActivity = json.at("byActivity").get<std::vector<Total>>();
  summary.byWorkType = json.at("byWorkType").get<std::vector<Total>>();
}

}  // namespace orlune
