#include "ui/history/day/history_day_layout.h"

#include <algorithm>

#include "ui/history/day/history_day_presentation.h"

namespace orlune {

double historyDayGutterWidth(bool gutterCollapsed) {
  return gutterCollapsed ? history_day_layout::kGutterCollapsedWidth
                         : history_day_layout::kGutterExpandedWidth;
}

double historyDayChronologyColumnWidth(double availableWidth, bool gutterCollapsed) {
  return std::max(0.0, availableWidth - historyDayGutterWidth(gutterCollapsed));
}

double historyDayChronologyWidth(double columnWidth) {
  return std::max(0.0, columnWidth - 2 * history_day_layout::kChronologySidePadding);
}

bool historyDayDetailExists(const HistoryDayPresentation& presentation,
                            const HistoryDayDetailIdentity& detail) {
  if (detail.kind == HistoryDayDetailIdentity::Kind::day) return presentation.blockCount > 0;
  return presentation.stretchDetail(detail.stretch) != nullptr;
}

HistoryDayFocusUpdate historyDayFocusAfterSnapshot(const HistoryDaySourceSnapshot& previous,
                                                   const HistoryDaySourceSnapshot& next,
                                                   const std::optional<HistoryDayFocus>& current,
                                                   const std::optional<HistoryDayFocus>& restored,
                                                   const HistoryDayPresentation& presentation) {
  if (previous.day != next.day) {
    if (current && current->kind == HistoryDayFocus::Kind::day && next.hasRecordedActivity) {
      return {current, true};
    }
    return {restored, true};
  }
  bool valid = true;
  if (current) {
    if (const HistoryStretchIdentity* stretch = current->stretchOf()) {
      valid = std::find(next.stretchIdentities.begin(), next.stretchIdentities.end(), *stretch) !=
              next.stretchIdentities.end();
    } else if (current->kind == HistoryDayFocus::Kind::detailClose) {
      valid = historyDayDetailExists(presentation, current->closing);
    } else {
      valid = next.hasRecordedActivity;
    }
  }
  if (valid) return {restored ? restored : current, false};
  return {restored, true};
}

}  // namespace orlune
