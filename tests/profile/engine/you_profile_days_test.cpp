#include "profile/engine/you_profile_days.h"

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace orlune {
namespace {

using you_profile_engine::addingDays;
using you_profile_engine::weekStartDay;

TEST(YouProfileDaysTest, AddingDaysStepsCalendarDays) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  struct StepCase {
    std::string_view day;
    int days;
    std::optional<std::string> expected;
  };
  const std::vector<StepCase> cases = {
      {"2024-03-31", 1, "2024-04-01"},   {"2024-03-30", 1, "2024-03-31"},  // 23-hour day follows
      {"2024-03-31", -1, "2024-03-30"},  {"2024-10-27", 1, "2024-10-28"},  // 25-hour day
      {"2024-03-11", -14, "2024-02-26"}, {"2024-03-01", -1, "2024-02-29"}, {"2024-03-11", 0, "2024-03-11"},
      {"not a day", 1, std::nullopt},    {"", -1, std::nullopt},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(addingDays(item.day, item.days, berlin), item.expected) << item.day << " + " << item.days;
  }
}

TEST(YouProfileDaysTest, WeekStartIsTheIsoMonday) {
  const Calendar calendar = Calendar::utc();
  EXPECT_EQ(weekStartDay("2024-03-11", calendar), "2024-03-11");  // Monday
  EXPECT_EQ(weekStartDay("2024-03-10", calendar), "2024-03-04");  // Sunday
  EXPECT_EQ(weekStartDay("2024-03-06", calendar), "2024-03-04");
  EXPECT_EQ(weekStartDay("2024-01-03", calendar), "2024-01-01");
  EXPECT_EQ(weekStartDay("2023-01-01", calendar), "2022-12-26");  // across a year
  EXPECT_FALSE(weekStartDay("soon", calendar));
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  EXPECT_EQ(weekStartDay("2024-03-31", berlin), "2024-03-25");  // Sunday of a 23-hour day
}

}  // namespace
}  // namespace orlune
