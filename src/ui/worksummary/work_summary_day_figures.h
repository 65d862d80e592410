#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/work/work_global_metrics.h"
#include "ui/worksummary/work_summary_presentation.h"

namespace orlune::WorkSummaryPresentation {

// What the day charts share: one bar per drawn day, the latest days of a
// period, the typical (median) day and the label under a bar.

// One bar of a day chart: the value above it, its height as a share of the
// full bar (0 or less: no bar) and what a screen reader says for it.
struct DayBar {
  std::string day;
  std::string value;
  double fraction = 0;
  std::string accessibilityLabel;
  bool operator==(const DayBar&) const = default;
};

// A day chart draws at most this many of the latest days.
inline constexpr int kDrawnDayLimit = 10;
// Full height of a bar and the least height of a positive one, and the
// room for the value above a full bar per unit of text scale.
inline constexpr double kFullBarHeight = 56;
inline constexpr double kLeastBarHeight = 3;
inline constexpr double kBarValueRoom = 14;

// The period's days sorted by day key, of which the latest ten are drawn;
// the total counts every day of the period.
DayWindow latestDayWindow(const std::vector<WorkGlobalDay>& daily);

// Days with recorded time whose detail is still kept, in the order given.
std::vector<std::string> measuredDayKeys(const WorkGlobalMetrics& metrics);

// The median; for an even count the mean of the two middle values rounded
// half away from zero (exact over the whole 64-bit range). Nothing for no
// values.
std::optional<std::int64_t> typicalDayValue(std::vector<std::int64_t> values);

// The typical day of a per-day table over the period's measured days,
// taking 0 for a measured day the table lacks.
template <typename Value>
std::optional<std::int64_t> typicalOfMeasuredDays(const WorkGlobalMetrics& metrics,
                                                  const std::map<std::string, Value>& byDay) {
  std::vector<std::int64_t> values;
  for (const std::string& day : measuredDayKeys(metrics)) {
    const auto found = byDay.find(day);
    values.push_back(found == byDay.end() ? 0 : static_cast<std::int64_t>(found->second));
  }
  return typicalDayValue(std::move(values));
}

// "Today" for today's key; else the day of the month from the key's last
// two characters without a leading zero ("0" when they are not digits).
std::string dayBarLabel(std::string_view dayKey, std::string_view todayKey,
                        const Localizer& localizer = Localizer{});

// Points tall of a bar: nothing for a fraction of 0 or less, else at least
// the least height.
std::optional<double> dayBarHeight(double fraction);
// Points tall of the bar row at a text scale: the full bar and the room for
// its value.
double dayBarRowHeight(double textScale);

// Shared texts of the day cards.
std::string typicalDayTitle(const Localizer& localizer = Localizer{});
// "Mar 5, 2024: no detail kept".
std::string noDetailKeptLabel(std::string_view dayKey, const Localizer& localizer = Localizer{});
// What the figure shows without a typical day.
inline constexpr std::string_view kNoFigure = "\u2014";
// What a bar shows without a value.
inline constexpr std::string_view kNoBarValue = "\u2013";

}  // namespace orlune::WorkSummaryPresentation
