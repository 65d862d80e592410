#include "model/planning/craft_standalone_holds.h"

#include <gtest/gtest.h>

#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

std::vector<std::int64_t> holdStarts(const std::vector<CraftStandaloneHoldDraft>& holds) {
  std::vector<std::int64_t> starts;
  for (const auto& hold : holds) starts.push_back(hold.hold.start);
  return starts;
}

// Monday evidence: midday (10–13) better than afternoon, morning best.
std::vector<CraftEvidenceSample> mondaySamples(std::int64_t morning, std::int64_t midday,
                                               std::int64_t afternoon) {
  std::vector<CraftEvidenceSample> samples;
  for (const char* week : {"w1", "w2", "w3"}) {
    samples.push_back({week, 2, "morning", morning, {}});
    samples.push_back({week, 2, "midday", midday, {}});
    samples.push_back({week, 2, "afternoon", afternoon, {}});
  }
  return samples;
}

TEST(CraftStandaloneHoldsTest, OneHoldPerGapAtTheBestEvidence) {
  CraftPlannerInput input = weekInput(kTwoHours);
  const std::vector<CraftDayEnvelope> monday = {envelope(6)};
  struct Case {
    const char* name;
    std::vector<CraftEvidenceSample> samples;
    std::vector<CraftInterval> reserved;
    std::vector<std::int64_t> expected;
  };
  const std::int64_t h = kHour;
  const std::vector<Case> cases = {
      {"morning best: 09:00", mondaySamples(4 * h, 3 * h, 2 * h), {}, {jan(6, 9)}},
      {"midday best: 10:00", mondaySamples(2 * h, 4 * h, 3 * h), {}, {jan(6, 10)}},
      {"afternoon best: 14:00 (earliest of equals)", mondaySamples(2 * h, 3 * h, 4 * h), {}, {jan(6, 14)}},
      {"all equal: the earliest", mondaySamples(2 * h, 2 * h, 2 * h), {}, {jan(6, 9)}},
      {"a reserved hold drops 09:00 and 10:00",
       mondaySamples(4 * h, 3 * h, 2 * h),
       {{jan(6, 10), jan(6, 12)}},
       {jan(6, 14)}},
      {"touching a reserved destination is allowed",
       mondaySamples(4 * h, 3 * h, 2 * h),
       {{jan(6, 11), jan(6, 11, 30)}},
       {jan(6, 9)}},
      {"no evidence: no hold", mondaySamples(h, h, h), {}, {}},
  };
  for (const Case& c : cases) {
    input.evidenceSamples = c.samples;
    EXPECT_EQ(holdStarts(CraftPlanner::standaloneHolds(input, monday, {}, c.reserved, kTwoHours)), c.expected)
        << c.name;
  }
}

TEST(CraftStandaloneHoldsTest, GapsAndKeys) {
  CraftPlannerInput input = weekInput(kTwoHours);
  const std::vector<CraftDayEnvelope> monday = {envelope(6)};
  EXPECT_TRUE(CraftPlanner::standaloneHolds(input, monday, {}, {}, 0).empty());
  EXPECT_TRUE(CraftPlanner::standaloneHolds(input, {}, {}, {}, kTwoHours).empty());
  // Two gaps separated by a meeting each get a hold; the gap of exactly two
  // hours has its start only, a gap 1 ms shorter none.
  const auto two = CraftPlanner::standaloneHolds(input, monday, {{jan(6, 11), jan(6, 12)}}, {}, kTwoHours);
  EXPECT_EQ(holdStarts(two), (std::vector<std::int64_t>{jan(6, 9), jan(6, 12)}));
  const auto short1 =
      CraftPlanner::standaloneHolds(input, monday, {{jan(6, 11) - 1, jan(6, 12)}}, {}, kTwoHours);
  EXPECT_EQ(holdStarts(short1), (std::vector<std::int64_t>{jan(6, 12)}));
  for (const auto& hold : two) EXPECT_EQ(hold.hold.length(), kTwoHours);
  EXPECT_EQ(two[0].stableKey, "2025-01-06:standalone:" + std::to_string(jan(6, 9)));
  EXPECT_EQ(CraftPlanner::standaloneHoldKey("2025-01-06", 1'700'000'000'000),
            "2025-01-06:standalone:1700000000000");
  EXPECT_EQ(CraftPlanner::standaloneHoldKey("w", -5), "w:standalone:-5");
  EXPECT_EQ(CraftPlanner::standaloneHoldKey("w", 0), "w:standalone:0");
  // Results come in hold order whatever the envelope order.
  const auto both = CraftPlanner::standaloneHolds(input, {envelope(7), envelope(6)}, {}, {}, kTwoHours);
  EXPECT_EQ(holdStarts(both), (std::vector<std::int64_t>{jan(6, 9), jan(7, 9)}));
}

}  // namespace
}  // namespace orlune
