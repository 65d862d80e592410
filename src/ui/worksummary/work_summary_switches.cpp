#include "ui/worksummary/work_summary_switches.h"

#include <algorithm>

#include "database/days/day_labels.h"

namespace orlune::WorkSummaryPresentation {

namespace {

constexpr LocalizedString kTransitions{"Transitions", "Transitions", "The summary's transitions heading"};
constexpr LocalizedString kSwitchesTitle{"App switches by day", "App switches by day",
                                         "Chart heading: app or site changes on each day"};
constexpr LocalizedString kNoSwitches{"No app or site changes on these days.",
                                      "No app or site changes on these days.",
                                      "The chart when every day drawn has none"};
constexpr LocalizedString kSwitch{"app switch", "app switch", "Unit beside a typical day's one switch"};
constexpr LocalizedString kSwitches{"app switches", "app switches",
                                    "Unit beside a typical day's switch count"};
constexpr LocalizedString kExplainer{
    "Half your days had more switches than this, and half had fewer. A switch is any move from one app or "
    "website to another. Changing pages on the same site, or coming back after a pause, doesn\u2019t count.",
    "Half your days had more switches than this, and half had fewer. A switch is any move from one app or "
    "website to another. Changing pages on the same site, or coming back after a pause, doesn\u2019t count.",
    "Explainer beside the app switches chart"};
constexpr LocalizedString kOneChange{"%@: 1 app or site change", "%@: 1 app or site change",
                                     "Spoken bar of a day with one switch. Placeholder: the date"};
constexpr LocalizedString kChanges{"%@: %lld app or site changes", "%@: %lld app or site changes",
                                   "Spoken bar of a day. Placeholders: the date, the count"};

}  // namespace

SwitchDays switchDays(const WorkGlobalMetrics& metrics) {
  SwitchDays result;
  result.window = latestDayWindow(metrics.daily);
  const auto& table = metrics.transitions.appSiteTransitionsByDay;
  int largest = 0;
  for (const WorkGlobalDay& day : result.window.days) {
    SwitchDay drawn{day.day, std::nullopt, 0};
    const auto found = table.find(day.day);
    if (found != table.end()) {
      drawn.count = found->second;
    } else if (!day.hourDetailUnavailable) {
      drawn.count = 0;
    }
    if (drawn.count) largest = std::max(largest, *drawn.count);
    result.days.push_back(std::move(drawn));
  }
  for (SwitchDay& day : result.days) {
    if (largest >= 1 && day.count)
      day.fraction = static_cast<double>(*day.count) / static_cast<double>(largest);
  }
  return result;
}

std::string switchBarAccessibilityLabel(std::string_view dayKey, std::optional<int> count,
                                        const Localizer& localizer) {
  if (!count) return noDetailKeptLabel(dayKey, localizer);
  if (*count == 1) return localizer.format(kOneChange, {dayLabelWithYear(dayKey)});
  return localizer.format(kChanges, {dayLabelWithYear(dayKey), static_cast<std::int64_t>(*count)});
}

std::vector<DayBar> switchBars(const std::vector<SwitchDay>& days, const Localizer& localizer) {
  std::vector<DayBar> bars;
  bars.reserve(days.size());
  for (const SwitchDay& day : days) {
    bars.push_back(DayBar{day.day, day.count ? std::to_string(*day.count) : std::string(kNoBarValue),
                          day.fraction, switchBarAccessibilityLabel(day.day, day.count, localizer)});
  }
  return bars;
}

bool switchChartIsEmpty(const std::vector<SwitchDay>& days) {
  return std::all_of(days.begin(), days.end(),
                     [](const SwitchDay& day) { return day.count.has_value() && *day.count == 0; });
}

std::optional<std::int64_t> typicalSwitchCount(const WorkGlobalMetrics& metrics) {
  return typicalOfMeasuredDays(metrics, metrics.transitions.appSiteTransitionsByDay);
}

std::string switchUnit(std::optional<std::int64_t> typicalCount, const Localizer& localizer) {
  return localizer.text(typicalCount == 1 ? kSwitch : kSwitches);
}

std::string typicalSwitchText(std::optional<std::int64_t> typicalCount) {
  return typicalCount ? std::to_string(*typicalCount) : std::string(kNoFigure);
}

std::string transitionsHeading(const Localizer& localizer) { return localizer.text(kTransitions); }
std::string switchChartTitle(const Localizer& localizer) { return localizer.text(kSwitchesTitle); }
std::string switchEmptyLabel(const Localizer& localizer) { return localizer.text(kNoSwitches); }
std::string switchExplainer(const Localizer& localizer) { return localizer.text(kExplainer); }

}  // namespace orlune::WorkSummaryPresentation
