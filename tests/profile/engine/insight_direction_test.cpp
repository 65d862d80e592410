#include "profile/engine/insight_direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orlune {
namespace {

struct DirectionCase {
  InsightDirectionRule rule;
  double value;
  double baseline;
  std::optional<InsightDirection> expected;
};

TEST(InsightDirectionTest, EdgeTableOfTheThreeRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  using enum InsightDirectionRule;
  const std::optional<InsightDirection> none;
  const std::vector<DirectionCase> cases = {
      {duration, 4'500'001, 3'600'000, InsightDirection::higher},
      {duration, 4'500'000, 3'600'000, none},
      {duration, 11'900'000, 10'000'000, none},
      {duration, 12'000'001, 10'000'000, InsightDirection::higher},
      {duration, 1'000'000, 10'000'000, InsightDirection::lower},
      {duration, 50'000'000, 0, none},
      {duration, 50'000'000, -1, none},
      {rate, 0.61, 0.5, InsightDirection::higher},
      {rate, 0.6, 0.5, none},
      {rate, 0.35, 0.5, InsightDirection::lower},
      {ratio, 7, 4, InsightDirection::higher},
      {ratio, 6, 4, none},
      {ratio, 2, 4, InsightDirection::lower},
      {ratio, 0, 4, InsightDirection::lower},
      {ratio, -10, 4, none},
      {duration, nan, 3'600'000, none},
      {rate, infinity, 0.5, none},
      {ratio, nan, 4, none},
      {ratio, 7, infinity, none},
  };
  for (const auto& item : cases) {
    const auto comparison = compareInsightDirection(item.rule, item.value, item.baseline);
    EXPECT_EQ(comparison.direction, item.expected)
        << "rule " << static_cast<int>(item.rule) << " value " << item.value << " baseline " << item.baseline;
    if (!item.expected) {
      EXPECT_EQ(comparison, InsightDirectionComparison{});
    }
  }
}

TEST(InsightDirectionTest, SignificantComparisonCarriesDeltasAndRatioOnlyForRatioRule) {
  const auto duration = compareInsightDirection(InsightDirectionRule::duration, 4'500'001, 3'600'000);
  EXPECT_DOUBLE_EQ(duration.absoluteDelta, 900'001);
  EXPECT_NEAR(duration.relativeDelta, 0.25, 1e-6);
  EXPECT_FALSE(duration.ratio);

  const auto ratio = compareInsightDirection(InsightDirectionRule::ratio, 2, 4);
  ASSERT_TRUE(ratio.ratio);
  EXPECT_DOUBLE_EQ(*ratio.ratio, 2);
  EXPECT_DOUBLE_EQ(ratio.absoluteDelta, 2);
  EXPECT_DOUBLE_EQ(ratio.relativeDelta, 0.5);

  const auto zero = compareInsightDirection(InsightDirectionRule::ratio, 0, 4);
  ASSERT_TRUE(zero.ratio);
  EXPECT_TRUE(std::isinf(*zero.ratio));
}

TEST(InsightDirectionTest, TextValuesAreCaseSensitive) {
  EXPECT_EQ(insightDirectionFromText("higher"), InsightDirection::higher);
  EXPECT_EQ(insightDirectionFromText("lower"), InsightDirection::lower);
  EXPECT_FALSE(insightDirectionFromText("Higher"));
  EXPECT_FALSE(insightDirectionFromText(""));
  EXPECT_EQ(insightDirectionText(InsightDirection::higher), "higher");
  EXPECT_EQ(insightDirectionText(InsightDirection::lower), "lower");
}

}  // namespace
}  // namespace orlune
