#include "settings/retention_policy.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(RetentionPolicyTest, ParseAcceptsExactlyThirtyNinetyAndAYear) {
  struct Case {
    std::optional<std::string> text;
    RetentionPolicy policy;
  };
  const Case cases[] = {
      {std::nullopt, RetentionPolicy::forever},
      {"", RetentionPolicy::forever},
      {"0", RetentionPolicy::forever},
      {" 30", RetentionPolicy::forever},
      {"30 ", RetentionPolicy::forever},
      {"45", RetentionPolicy::forever},
      {"-30", RetentionPolicy::forever},
      {"30.0", RetentionPolicy::forever},
      {"99999999999999999999", RetentionPolicy::forever},
      {"30", RetentionPolicy::thirtyDays},
      {"+30", RetentionPolicy::thirtyDays},
      {"030", RetentionPolicy::thirtyDays},
      {"90", RetentionPolicy::ninetyDays},
      {"365", RetentionPolicy::oneYear},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseRetentionPolicy(c.text), c.policy) << c.text.value_or("(absent)");
  }
  EXPECT_EQ(retentionPolicyText(RetentionPolicy::forever), "0");
  EXPECT_EQ(retentionPolicyText(RetentionPolicy::oneYear), "365");
  EXPECT_EQ(retentionPolicyFromDays(90), RetentionPolicy::ninetyDays);
  EXPECT_EQ(retentionPolicyFromDays(31), std::nullopt);
}

TEST(RetentionPolicyTest, CutoffDayKeepsTodayAndTheDaysBefore) {
  EXPECT_EQ(retentionCutoffDay(RetentionPolicy::thirtyDays, "2024-03-31"), "2024-03-02");
  EXPECT_EQ(retentionCutoffDay(RetentionPolicy::ninetyDays, "2024-03-31"), "2024-01-02");
  EXPECT_EQ(retentionCutoffDay(RetentionPolicy::oneYear, "2024-03-31"), "2023-04-02");
  EXPECT_EQ(retentionCutoffDay(RetentionPolicy::forever, "2024-03-31"), std::nullopt);
  EXPECT_EQ(retentionCutoffDay(RetentionPolicy::thirtyDays, "2025-03-01"), "2025-01-31");
}

TEST(RetentionPolicyTest, DamagedTodayNeverGivesACutoff) {
  for (const char* today :
       {"", "2024-03", "2024-13-01", "2024-03-00", "garbage", "2024-02-31", "2023-02-29"}) {
    EXPECT_EQ(retentionCutoffDay(RetentionPolicy::thirtyDays, today), std::nullopt) << today;
  }
}

}  // namespace
}  // namespace orlune
