#include "profile/engine/you_profile_readiness.h"

#include <gtest/gtest.h>

#include "settings/working_schedule.h"

namespace orlune {
namespace {

WorkingSchedule scheduleOfWeekdays(int count) {
  WorkingSchedule schedule;
  for (int index = 0; index < count; ++index) schedule.ranges[kAllISOWeekdays[index]] = {540, 1020};
  return schedule;
}

TEST(YouProfileReadinessTest, TargetsFollowTheScheduledWeekdays) {
  struct ReadinessCase {
    int weekdays;
    int targetWeeks;
    int targetDays;
  };
  const std::vector<ReadinessCase> cases = {
      {0, 10, 10}, {1, 10, 10}, {2, 6, 12}, {3, 4, 12}, {5, 4, 20}, {7, 4, 28},
  };
  for (const auto& item : cases) {
    const auto readiness = YouProfileReadiness::make(scheduleOfWeekdays(item.weekdays), 3, 14);
    EXPECT_EQ(readiness, (YouProfileReadiness{item.targetWeeks, item.targetDays, 3, 14})) << item.weekdays;
  }
}

}  // namespace
}  // namespace orlune
