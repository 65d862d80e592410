#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "ui/worksummary/work_summary_day_figures.h"

namespace orlune::WorkSummaryPresentation {

// The app-switch figures: changes of app or website per day, as the read
// model counted them, and the typical day's count.

// One drawn day: its count (nothing when it has none and its detail is
// gone) and its share of the largest drawn count.
struct SwitchDay {
  std::string day;
  std::optional<int> count;
  double fraction = 0;
  bool operator==(const SwitchDay&) const = default;
};

struct SwitchDays {
  std::vector<SwitchDay> days;
  DayWindow window;
  bool operator==(const SwitchDays&) const = default;
};

SwitchDays switchDays(const WorkGlobalMetrics& metrics);
std::string switchBarAccessibilityLabel(std::string_view dayKey, std::optional<int> count,
                                        const Localizer& localizer = Localizer{});
std::vector<DayBar> switchBars(const std::vector<SwitchDay>& days, const Localizer& localizer = Localizer{});
// Every drawn day known to have none, or no day drawn; a day without detail
// keeps the chart.
bool switchChartIsEmpty(const std::vector<SwitchDay>& days);
std::optional<std::int64_t> typicalSwitchCount(const WorkGlobalMetrics& metrics);
std::string switchUnit(std::optional<std::int64_t> typicalCount, const Localizer& localizer = Localizer{});
// The typical count in plain digits, or "—".
std::string typicalSwitchText(std::optional<std::int64_t> typicalCount);

std::string transitionsHeading(const Localizer& localizer = Localizer{});
std::string switchChartTitle(const Localizer& localizer = Localizer{});
std::string switchEmptyLabel(const Localizer& localizer = Localizer{});
std::string switchExplainer(const Localizer& localizer = Localizer{});

}  // namespace orlune::WorkSummaryPresentation
