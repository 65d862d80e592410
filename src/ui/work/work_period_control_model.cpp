#include "ui/work/work_period_control_model.h"

#include <algorithm>
#include <iterator>

namespace orlune {

namespace {

constexpr LocalizedString kThisWeek{"This week", "This week",
                                    "WORK period filter: Monday of the current week through today"};
constexpr LocalizedString kTwoWeeks{"Last 2 weeks", "Last 2 weeks",
                                    "WORK period filter: the last fourteen days"};
constexpr LocalizedString kMonth{"Last month", "Last month", "WORK period filter: the last thirty days"};
constexpr LocalizedString kThreeMonths{"Last 3 months", "Last 3 months",
                                       "WORK period filter: the last ninety days"};
constexpr LocalizedString kAllTime{"All time", "All time",
                                   "WORK period filter: every day the app has observed"};

}  // namespace

std::string streamRosterPeriodTitle(StreamRosterPeriod period, const Localizer& localizer) {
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
      return localizer.text(kAllTime);
  }
  return localizer.text(kTwoWeeks);
}

int workPeriodIndex(StreamRosterPeriod period) {
  const auto* found =
      std::find(std::begin(kAllStreamRosterPeriods), std::end(kAllStreamRosterPeriods), period);
  return static_cast<int>(found - std::begin(kAllStreamRosterPeriods));
}

std::optional<StreamRosterPeriod> WorkPeriodControlModel::choose(StreamRosterPeriod p) {
  selection = p;
  if (p == period) return std::nullopt;
  return p;
}

void WorkPeriodControlModel::follow(StreamRosterPeriod p) {
  period = p;
  selection = p;
}

}  // namespace orlune
