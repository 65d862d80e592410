#include "profile/engine/you_profile_contribution_metric.h"

#include <gtest/gtest.h>

#include <limits>

namespace orlune {
namespace {

using Kind = YouProfileContributionMetricKind;
using Metric = YouProfileContributionMetric;

TEST(YouProfileContributionMetricTest, FractionalKindsCompareAsFloatingPoint) {
  EXPECT_EQ(Metric::fractional(Kind::browserSwitchesPerHour, 0.0),
            Metric::fractional(Kind::browserSwitchesPerHour, -0.0));
  const Metric nan =
      Metric::fractional(Kind::browserSwitchesPerHour, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan == nan);
  EXPECT_NE(nan, Metric::fractional(Kind::browserSwitchesPerHour, 0.0));
  EXPECT_EQ(Metric::fractional(Kind::meetingPlacementShare, 0.25),
            Metric::fractional(Kind::meetingPlacementShare, 0.25));
  EXPECT_NE(Metric::fractional(Kind::meetingPlacementShare, 0.25),
            Metric::fractional(Kind::browserSwitchesPerHour, 0.25));
}

TEST(YouProfileContributionMetricTest, IntegerKindsCompareExactlyAndKindsNeverMix) {
  EXPECT_NE(Metric::integer(Kind::focusRuns, 3), Metric::integer(Kind::streamCount, 3));
  EXPECT_EQ(Metric::integer(Kind::focusMs, 9'000'000), Metric::integer(Kind::focusMs, 9'000'000));
  EXPECT_NE(Metric::integer(Kind::focusMs, 9'000'000), Metric::integer(Kind::focusMs, 9'000'001));
  EXPECT_TRUE(isFractionalContributionMetric(Kind::meetingPlacementShare));
  EXPECT_FALSE(isFractionalContributionMetric(Kind::meetingPlacementDays));
}

}  // namespace
}  // namespace orlune
