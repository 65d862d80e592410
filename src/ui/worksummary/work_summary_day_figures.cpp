#include "ui/worksummary/work_summary_day_figures.h"

#include <algorithm>
#include <charconv>

#include "database/days/day_labels.h"

namespace orlune::WorkSummaryPresentation {

namespace {

constexpr LocalizedString kToday{"Today", "Today", "Label under today's bar of a day chart"};
constexpr LocalizedString kTypicalDay{"Typical Day", "Typical Day",
                                      "Label over the figure for a middle day of the period"};
constexpr LocalizedString kNoDetailKept{"%@: no detail kept", "%@: no detail kept",
                                        "Spoken bar of a day whose detail was pruned. Placeholder: the date"};

}  // namespace

DayWindow latestDayWindow(const std::vector<WorkGlobalDay>& daily) {
  std::vector<WorkGlobalDay> sorted = daily;
  sortWorkGlobalDays(sorted);
  DayWindow window;
  window.totalCount = static_cast<int>(sorted.size());
  const std::size_t drop = sorted.size() > static_cast<std::size_t>(kDrawnDayLimit)
                               ? sorted.size() - static_cast<std::size_t>(kDrawnDayLimit)
                               : 0;
  window.days.assign(sorted.begin() + static_cast<std::ptrdiff_t>(drop), sorted.end());
  return window;
}

std::vector<std::string> measuredDayKeys(const WorkGlobalMetrics& metrics) {
  std::vector<std::string> keys;
  for (const WorkGlobalDay& day : metrics.daily) {
    if (!day.hourDetailUnavailable && day.totalMs > 0) keys.push_back(day.day);
  }
  return keys;
}

std::optional<std::int64_t> typicalDayValue(std::vector<std::int64_t> values) {
  if (values.empty()) return std::nullopt;
  const std::size_t n = values.size();
  const auto upper = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), upper, values.end());
  if (n % 2 == 1) return *upper;
  const std::int64_t high = *upper;
  const std::int64_t low = *std::max_element(values.begin(), upper);
  // The sum of two 64-bit values needs 65 bits; the mean fits again.
  const __int128 sum = static_cast<__int128>(low) + static_cast<__int128>(high);
  const __int128 mean = sum >= 0 ? (sum + 1) / 2 : -((-sum + 1) / 2);
  return static_cast<std::int64_t>(mean);
}

std::string dayBarLabel(std::string_view dayKey, std::string_view todayKey, const Localizer& localizer) {
  if (dayKey == todayKey) return localizer.text(kToday);
  const std::string_view tail = dayKey.substr(dayKey.size() - std::min<std::size_t>(2, dayKey.size()));
  int day = 0;
  const auto [end, error] = std::from_chars(tail.data(), tail.data() + tail.size(), day);
  if (tail.empty() || error != std::errc() || end != tail.data() + tail.size() || day < 0) return "0";
  return std::to_string(day);
}

std::optional<double> dayBarHeight(double fraction) {
  if (!(fraction > 0)) return std::nullopt;
  return std::max(kLeastBarHeight, fraction * kFullBarHeight);
}

double dayBarRowHeight(double textScale) { return kFullBarHeight + kBarValueRoom * textScale; }

std::string typicalDayTitle(const Localizer& localizer) { return localizer.text(kTypicalDay); }

std::string noDetailKeptLabel(std::string_view dayKey, const Localizer& localizer) {
  return localizer.format(kNoDetailKept, {dayLabelWithYear(dayKey)});
}

}  // namespace orlune::WorkSummaryPresentation
