#include "profile/engine/you_profile_contribution_metric.h"

namespace orlune {

bool isFractionalContributionMetric(YouProfileContributionMetricKind kind) {
  return kind == YouProfileContributionMetricKind::meetingPlacementShare ||
         kind == YouProfileContributionMetricKind::browserSwitchesPerHour;
}

YouProfileContributionMetric YouProfileContributionMetric::integer(YouProfileContributionMetricKind kind,
                                                                   std::int64_t value) {
  YouProfileContributionMetric metric;
  metric.kind = kind;
  metric.value = value;
  return metric;
}

YouProfileContributionMetric YouProfileContributionMetric::fractional(YouProfileContributionMetricKind kind,
                                                                      double fraction) {
  YouProfileContributionMetric metric;
  metric.kind = kind;
  metric.fraction = fraction;
  return metric;
}

bool YouProfileContributionMetric::operator==(const YouProfileContributionMetric& other) const {
  if (kind != other.kind) return false;
  if (isFractionalContributionMetric(kind)) return fraction == other.fraction;
  return value == other.value;
}

}  // namespace orlune
