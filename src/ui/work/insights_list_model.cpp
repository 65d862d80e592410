#include "ui/work/insights_list_model.h"

#include <cmath>

#include "database/days/day_key.h"

namespace orlune {

namespace {

constexpr LocalizedString kThisWeek{"This week", "This week", "Period control: the current week"};
constexpr LocalizedString kTwoWeeks{"Last 2 weeks", "Last 2 weeks", "Period control: the last 14 days"};
constexpr LocalizedString kMonth{"Last month", "Last month", "Period control: the last 30 days"};
constexpr LocalizedString kThreeMonths{"Last 3 months", "Last 3 months", "Period control: the last 90 days"};
constexpr LocalizedString kAll{"All time", "All time", "Period control: everything recorded"};

}  // namespace

InsightsSections insightsSections(bool hasGlobalMetrics, bool hasLoaded, bool loadFailed) {
  InsightsSections sections;
  if (hasGlobalMetrics) sections.summary = InsightsSummaryInput{hasLoaded, loadFailed};
  return sections;
}

InsightsTick insightsTick(double epochMs, const Calendar& calendar) {
  const auto now = static_cast<std::int64_t>(std::trunc(epochMs));
  return InsightsTick{now, dayKey(now, calendar)};
}

std::string insightsPeriodLabel(StreamRosterPeriod period, const Localizer& localizer) {
  switch (period) {
    case StreamRosterPeriod::thisWeek:
      return localizer.text(kThisWeek);
    case StreamRosterPeriod::twoWeeks:
      return localizer.text(kTwoWeeks);
    case StreamRosterPeriod::month:
      return localizer.text(kMonth);
    case StreamRosterPeriod::threeMonths:
      return localizer.text(kThreeMonths);
    case StreamRosterPeriod::all:
      return localizer.text(kAll);
  }
  return localizer.text(kAll);
}

}  // namespace orlune
