#include "profile/engine/cohort_statistics.h"

#include <algorithm>

#include "base/rounding.h"
#include "settings/working_schedule.h"

namespace orlune::you_profile_cohorts {

std::int64_t standardDayMs(const WorkingSchedule& schedule) {
  std::int64_t total = 0;
  std::int64_t days = 0;
  for (const ISOWeekday weekday : kAllISOWeekdays) {
    const auto found = schedule.ranges.find(weekday);
    if (found == schedule.ranges.end()) continue;
    total += static_cast<std::int64_t>(found->second.endMinute - found->second.startMinute) * 60'000;
    ++days;
  }
  if (days == 0) return 28'800'000;
  return std::max<std::int64_t>(total / days, 1);
}

double weightedMean(const std::vector<std::pair<double, std::int64_t>>& pairs) {
  double sum = 0;
  double weights = 0;
  for (const auto& [value, weight] : pairs) {
    if (weight < 1) continue;
    sum += value * static_cast<double>(weight);
    weights += static_cast<double>(weight);
  }
  return weights > 0 ? sum / weights : 0;
}

std::int64_t weightedMedian(std::vector<std::pair<std::int64_t, std::int64_t>> pairs) {
  std::erase_if(pairs, [](const auto& pair) { return pair.second < 1; });
  if (pairs.empty()) return 0;
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  std::int64_t total = 0;
  for (const auto& pair : pairs) total += pair.second;
  std::int64_t running = 0;
  for (std::size_t index = 0; index < pairs.size(); ++index) {
    running += pairs[index].second;
    const std::int64_t rest = total - running;
    if (index + 1 < pairs.size() && running == rest) {
      // Averaged in a wider type so that two large values cannot overflow.
      const __int128 sum = static_cast<__int128>(pairs[index].first) + pairs[index + 1].first;
      return static_cast<std::int64_t>(sum / 2);
    }
    if (rest < running) return pairs[index].first;
  }
  return pairs.back().first;
}

std::optional<std::int64_t> sumIfAllPresent(const std::vector<std::optional<std::int64_t>>& values) {
  if (values.empty()) return std::nullopt;
  std::int64_t sum = 0;
  for (const auto& value : values) {
    if (!value) return std::nullopt;
    sum += *value;
  }
  return sum;
}

std::int64_t perStandardDay(std::int64_t value, std::int64_t weight, std::int64_t standardDayMs) {
  if (weight < 1) return 0;
  return roundedMs(static_cast<double>(value) * static_cast<double>(standardDayMs) /
                   static_cast<double>(weight));
}

}  // namespace orlune::you_profile_cohorts
