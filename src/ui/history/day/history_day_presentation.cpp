#include "ui/history/day/history_day_presentation.h"

namespace orlune {

const HistoryStretchDetail* HistoryDayPresentation::stretchDetail(
    const HistoryStretchIdentity& identity) const {
  for (const HistoryStretchDetail& detail : stretchDetails) {
    if (detail.identity == identity) return &detail;
  }
  return nullptr;
}

const HistoryStreamInsight* HistoryDayPresentation::streamInsight(
    const HistoryStretchIdentity& identity) const {
  for (const HistoryStreamInsight& insight : streamInsights) {
    if (insight.identity == identity) return &insight;
  }
  return nullptr;
}

}  // namespace orlune
