#include "profile/engine/insight_direction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orlune {

std::string_view insightDirectionText(InsightDirection direction) {
  return direction == InsightDirection::higher ? "higher" : "lower";
}

std::optional<InsightDirection> insightDirectionFromText(std::string_view text) {
  if (text == "higher") return InsightDirection::higher;
  if (text == "lower") return InsightDirection::lower;
  return std::nullopt;
}

InsightDirectionComparison compareInsightDirection(InsightDirectionRule rule, double value, double baseline) {
  if (!std::isfinite(value) || !std::isfinite(baseline) || !(baseline > 0)) return {};
  const double delta = value - baseline;
  const double absolute = std::fabs(delta);
  std::optional<double> ratio;
  bool significant = false;
  switch (rule) {
    case InsightDirectionRule::duration:
      significant = absolute > 900'000.0 && absolute / baseline > 0.2;
      break;
    case InsightDirectionRule::rate:
      significant = absolute > 0.1;
      break;
    case InsightDirectionRule::ratio: {
      if (value < 0) break;  // a negative count never compares
      const double smaller = std::min(value, baseline);
      const double larger = std::max(value, baseline);
      const double quotient = smaller > 0 ? larger / smaller : std::numeric_limits<double>::infinity();
      significant = quotient > 1.5;
      if (significant) ratio = quotient;
      break;
    }
  }
  if (!significant) return {};
  InsightDirectionComparison comparison;
  comparison.direction = delta < 0 ? InsightDirection::lower : InsightDirection::higher;
  comparison.absoluteDelta = absolute;
  comparison.relativeDelta = absolute / baseline;
  comparison.ratio = ratio;
  return comparison;
}

}  // namespace orlune
