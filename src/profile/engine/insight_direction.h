#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Which way a measurement moved against its baseline, when it moved enough
// to matter. Text values equal the case names.
enum class InsightDirection { higher, lower };

std::string_view insightDirectionText(InsightDirection direction);
// Case-sensitive; any other text gives nullopt.
std::optional<InsightDirection> insightDirectionFromText(std::string_view text);

// The significance rule of one comparison.
enum class InsightDirectionRule {
  duration,  // milliseconds: more than 15 minutes and more than a fifth of the baseline
  rate,      // proportions: more than 0.1
  ratio,     // counts: the larger more than 1.5 times the smaller
};

struct InsightDirectionComparison {
  // Absent when the change is not significant or the inputs don't compare;
  // the other fields are then zero and absent.
  std::optional<InsightDirection> direction;
  double absoluteDelta = 0;
  double relativeDelta = 0;
  // Larger ÷ smaller; only for the ratio rule with a direction.
  std::optional<double> ratio;
  bool operator==(const InsightDirectionComparison&) const = default;
};

// `value` is the newer or candidate side, `baseline` the reference side.
// A non-finite value, or a baseline that is not finite and positive, gives
// no direction.
InsightDirectionComparison compareInsightDirection(InsightDirectionRule rule, double value, double baseline);

}  // namespace orlune
