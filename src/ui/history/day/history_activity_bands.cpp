#include "ui/history/day/history_activity_bands.h"

#include <algorithm>
#include <numeric>

namespace orlune {

namespace {

constexpr LocalizedString kRemainderOne{"1 more", "1 more",
                                        "History activity card band standing for one unnamed activity"};
constexpr LocalizedString kRemainderMany{
    "%lld more", "%lld more",
    "History activity card band standing for the unnamed activities. Placeholder: activity count"};
constexpr LocalizedString kBandPercent{"%lld%%", "%lld%%", "History activity card band percentage"};

constexpr LocalizedString kEmptyTodayTitle{"Your day is just getting started",
                                           "Your day is just getting started", ""};
constexpr LocalizedString kEmptyTodayLine{"Completed workstreams will appear here as the day unfolds.",
                                          "Completed workstreams will appear here as the day unfolds.", ""};
constexpr LocalizedString kEmptyPastTitle{"No activity recorded", "No activity recorded", ""};
constexpr LocalizedString kEmptyPastLine{"There are no completed workstreams for this date.",
                                         "There are no completed workstreams for this date.", ""};

constexpr std::string_view kPlaceholderActivity = "Other";

}  // namespace

std::vector<double> historyActivityBandHeights(const std::vector<int>& percentages, double height,
                                               double minimum) {
  if (percentages.empty() || !(height > 0)) return {};
  const double least = std::max(minimum, 0.0);
  const auto count = static_cast<double>(percentages.size());
  if (least * count >= height) return std::vector<double>(percentages.size(), height / count);
  std::vector<double> raw;
  raw.reserve(percentages.size());
  for (const int percentage : percentages)
    raw.push_back(std::max(least, height * std::max(percentage, 0) / 100.0));
  const double sum = std::accumulate(raw.begin(), raw.end(), 0.0);
  if (sum <= height) return raw;
  const double overflow = sum - height;
  double slack = 0;
  for (const double value : raw) slack += std::max(value - least, 0.0);
  if (slack <= 0) return raw;
  for (double& value : raw) value -= overflow * std::max(value - least, 0.0) / slack;
  return raw;
}

std::string historyActivityRemainderLabel(std::int64_t count, const Localizer& localizer) {
  return count == 1 ? localizer.text(kRemainderOne) : localizer.format(kRemainderMany, {count});
}

std::vector<HistoryActivityBand> historyActivityCardBands(
    const std::vector<HistoryActivityShare>& activities,
    const std::optional<HistoryActivityRemainder>& remainder,
    const std::function<std::string(std::string_view)>& activityName, const Localizer& localizer) {
  const auto nameOf = [&](std::string_view label) {
    return activityName ? activityName(label) : std::string(label);
  };
  std::vector<HistoryActivityBand> bands;
  if (activities.empty()) {
    bands.push_back({std::string(kPlaceholderActivity), nameOf(kPlaceholderActivity), 100, false});
    return bands;
  }
  bands.reserve(activities.size() + 1);
  for (const HistoryActivityShare& activity : activities)
    bands.push_back({activity.label, nameOf(activity.label), activity.percentage, false});
  if (remainder) {
    std::string label = historyActivityRemainderLabel(remainder->count, localizer);
    bands.push_back({label, label, remainder->percentage, true});
  }
  return bands;
}

std::string historyActivityBandPercentText(int percentage, const Localizer& localizer) {
  return localizer.format(kBandPercent, {static_cast<std::int64_t>(percentage)});
}

HistoryEmptyDayTexts historyEmptyDayTexts(bool isToday, const Localizer& localizer) {
  if (isToday) return {localizer.text(kEmptyTodayTitle), localizer.text(kEmptyTodayLine)};
  return {localizer.text(kEmptyPastTitle), localizer.text(kEmptyPastLine)};
}

}  // namespace orlune
