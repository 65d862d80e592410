#include "profile/claims/you_profile_intent_kind.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orlune {
namespace {

YouIntentSource intentHold(const std::string& token) {
  YouIntentSource intent;
  intent.stableID = "41";
  intent.stateToken = token;
  intent.kind = YouIntentKind::hold;
  intent.label = "calendar hold";
  intent.occurrenceRange = PeriodRange{"2024-05-13", "2024-05-13"};
  intent.isClosed = true;
  return intent;
}

TEST(YouIntentKindTest, RawValuesAreExact) {
  EXPECT_EQ(youIntentKindRawValue(YouIntentKind::goal), "goal");
  EXPECT_EQ(youIntentKindRawValue(YouIntentKind::hold), "hold");
  EXPECT_EQ(youIntentKindFromRawValue("goal"), YouIntentKind::goal);
  EXPECT_EQ(youIntentKindFromRawValue("hold"), YouIntentKind::hold);
  for (const char* other : {"Goal", "HOLD", " goal", ""})
    EXPECT_FALSE(youIntentKindFromRawValue(other)) << other;
  const std::unordered_set<YouIntentKind> kinds{YouIntentKind::goal, YouIntentKind::hold,
                                                YouIntentKind::goal};
  EXPECT_EQ(kinds.size(), 2u);
  EXPECT_EQ(std::hash<YouIntentKind>{}(YouIntentKind::hold), std::hash<std::string_view>{}("hold"));
}

TEST(YouIntentKindTest, IntentsCompareEveryField) {
  EXPECT_EQ(intentHold("AB"), intentHold("AB"));
  EXPECT_NE(intentHold("AB"), intentHold("AC"));
  auto goal = intentHold("AB");
  goal.kind = YouIntentKind::goal;
  EXPECT_NE(goal, intentHold("AB"));
  auto withCreation = intentHold("AB");
  withCreation.createdAt = 0;
  EXPECT_NE(withCreation, intentHold("AB"));
  EXPECT_EQ((std::vector{intentHold("A"), intentHold("B")}), (std::vector{intentHold("A"), intentHold("B")}));
  EXPECT_NE((std::vector{intentHold("A"), intentHold("B")}), (std::vector{intentHold("B"), intentHold("A")}));
}

}  // namespace
}  // namespace orlune
