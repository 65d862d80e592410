#include "ui/history/day/history_date_strip_model.h"

#include "database/days/day_labels.h"

namespace orlune {

namespace {

constexpr LocalizedString kWeekStepAccessibility{
    "%@, %@", "%@, %@",
    "History date strip week button. Placeholders: Previous week or Next week, week range"};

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

std::string_view historyWeekStepArrow(HistoryWeekStepDirection direction) {
  return direction == HistoryWeekStepDirection::backward ? "\xE2\x9F\xB5" : "\xE2\x9F\xB6";
}

}  // namespace orlune
