#include <gtest/gtest.h>

#include "profile/engine/you_profile_change_metric.h"
#include "profile/engine/you_profile_schedule_direction.h"

namespace orlune {
namespace {

TEST(YouProfileFindingTextValuesTest, ChangeMetricsRoundTripInOrder) {
  const std::vector<std::string_view> expected = {"activeTime", "startTime", "focusTime", "meetingTime",
                                                  "personalTime"};
  ASSERT_EQ(kAllYouProfileChangeMetrics.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(youProfileChangeMetricText(kAllYouProfileChangeMetrics[index]), expected[index]);
    EXPECT_EQ(youProfileChangeMetricFromText(expected[index]), kAllYouProfileChangeMetrics[index]);
  }
  EXPECT_FALSE(youProfileChangeMetricFromText("FocusTime"));
}

TEST(YouProfileFindingTextValuesTest, ScheduleDirectionsRoundTrip) {
  EXPECT_EQ(youProfileScheduleDirectionFromText("before"), YouProfileScheduleDirection::before);
  EXPECT_EQ(youProfileScheduleDirectionFromText("after"), YouProfileScheduleDirection::after);
  EXPECT_EQ(youProfileScheduleDirectionText(YouProfileScheduleDirection::after), "after");
  EXPECT_FALSE(youProfileScheduleDirectionFromText("Before"));
  EXPECT_FALSE(youProfileScheduleDirectionFromText("during"));
}

}  // namespace
}  // namespace orlune
