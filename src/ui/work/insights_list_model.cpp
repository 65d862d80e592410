#include "ui/work/insights_list_model.h"

#include <cmath>

#include "database/days/day_key.h"

namespace orlune {

InsightsSections insightsSections(bool hasGlobalMetrics, bool hasLoaded, bool loadFailed) {
  InsightsSections sections;
  if (hasGlobalMetrics) sections.summary = InsightsSummaryInput{hasLoaded, loadFailed};
  return sections;
}

InsightsTick insightsTick(double epochMs, const Calendar& calendar) {
  const auto now = static_cast<std::int64_t>(std::trunc(epochMs));
  return InsightsTick{now, dayKey(now, calendar)};
}

}  // namespace orlune
