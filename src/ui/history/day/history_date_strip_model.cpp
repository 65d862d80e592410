#include "ui/history/day/history_date_strip_model.h"

#include <algorithm>

#include "database/days/day_labels.h"

namespace orlune {

namespace {

constexpr LocalizedString kWeekStepAccessibility{
    "%@, %@", "%@, %@",
    "History date strip week button. Placeholders: Previous week or Next week, week range"};

constexpr LocalizedString kWeekChange{
    "Week of %@, %@", "Week of %@, %@",
    "History date strip, screen reader: said after a week step. Placeholders: the week's range (Mar 4 - 10), "
    "the day now shown (Tuesday, March 5)"};
constexpr LocalizedString kWeekChangeWeekOnly{
    "Week of %@", "Week of %@",
    "History date strip, screen reader: said after a week step. Placeholder: the week's range (Mar 4 - 10)"};

}  // namespace

HistoryDateCellTone historyDateCellTone(const HistoryDateTab& tab, bool isSelected) {
  if (!historyDateCellIsEnabled(tab)) return HistoryDateCellTone::inert;
  return isSelected ? HistoryDateCellTone::selected : HistoryDateCellTone::normal;
}

std::string historyDateCellAccessibilityLabel(const HistoryDateTab& tab) {
  const auto date = dayLabelDate(tab.day);
  std::string label = date ? dateLabel(*date, DateLabelStyle::full, DateLabelStyle::none) : std::string();
  label += ", ";
  label += tab.dayNumber;
  return label;
}

std::string historyWeekStepAccessibilityLabel(const HistoryWeekStep& step, HistoryWeekStepDirection direction,
                                              const Localizer& localizer) {
  std::string directionText = direction == HistoryWeekStepDirection::backward ? "Previous week" : "Next week";
  return localizer.format(kWeekStepAccessibility, {std::move(directionText), step.label});
}

std::string historyWeekChangeAnnouncement(const HistoryWeekStep& step, const Localizer& localizer) {
  const auto date = dayLabelDate(step.day);
  if (!date) return localizer.format(kWeekChangeWeekOnly, {step.label});
  return localizer.format(kWeekChange,
                          {step.label, dateLabel(*date, DateLabelStyle::full, DateLabelStyle::full)});
}

double historyWeekStepWidth(double width, int cellCount) {
  namespace strip = history_date_strip;
  const int cells = std::max(0, cellCount);
  const double row = cells * strip::kCellWidth + std::max(0, cells - 1) * strip::kCellSpacing;
  const double beside = (width - 2 * strip::kPaddingSides - row) / 2 - strip::kCellSpacing;
  return std::clamp(beside, 0.0, strip::kStepWidth);
}

std::string_view historyWeekStepArrow(HistoryWeekStepDirection direction) {
  return direction == HistoryWeekStepDirection::backward ? "\xE2\x9F\xB5" : "\xE2\x9F\xB6";
}

}  // namespace orlune
