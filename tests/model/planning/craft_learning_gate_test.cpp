#include "model/planning/craft_learning_gate.h"

#include <gtest/gtest.h>

#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

CraftFocusOutcome outcome(std::string week, std::int64_t focusedMs, std::vector<std::int64_t> meetings = {}) {
  return {week, week, 1'000'000, 2'000'000, focusedMs, true, true, std::move(meetings)};
}

std::vector<CraftFocusOutcome> threeWeeksOf(std::int64_t focusedMs) {
  return {outcome("w1", focusedMs), outcome("w2", focusedMs), outcome("w3", focusedMs)};
}

TEST(CraftLearningGateTest, Eligibility) {
  struct Case {
    const char* name;
    CraftFocusOutcome outcome;
    bool eligible;
  };
  CraftFocusOutcome notRetained = outcome("w", 2'000'000);
  notRetained.isRetained = false;
  CraftFocusOutcome notFinalized = outcome("w", 2'000'000);
  notFinalized.isFinalized = false;
  const std::vector<Case> cases = {
      {"exactly the floor", outcome("w", 1'500'000), true},
      {"one under the floor", outcome("w", 1'499'999), false},
      {"not retained", notRetained, false},
      {"not finalized", notFinalized, false},
      {"meeting at its end", outcome("w", 2'000'000, {2'000'000}), false},
      {"meeting exactly 180,000 after", outcome("w", 2'000'000, {2'180'000}), false},
      {"meeting 180,001 after", outcome("w", 2'000'000, {2'180'001}), true},
      {"meeting 1 ms before the end", outcome("w", 2'000'000, {1'999'999}), true},
      {"one of several meetings close", outcome("w", 2'000'000, {0, 2'100'000, 9'000'000}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CraftPlanner::isEligibleFocusOutcome(c.outcome), c.eligible) << c.name;
}

TEST(CraftLearningGateTest, WeeksAndThreshold) {
  using CraftPlanner::learningGate;
  EXPECT_EQ(learningGate({}, {}), CraftGateOutcome::learning(CraftInsufficientWeeks{0, 3}));
  EXPECT_EQ(learningGate({outcome("w1", 2'000'000), outcome("w2", 2'000'000), outcome("w2", 3'000'000),
                          outcome("w3", 1'000'000)},
                         {}),
            CraftGateOutcome::learning(CraftInsufficientWeeks{2, 3}));
  EXPECT_EQ(learningGate({outcome("w1", 1'600'000), outcome("w2", 2'000'000), outcome("w3", 3'000'000)}, {}),
            CraftGateOutcome::ready(2'000'000));
  EXPECT_EQ(learningGate({outcome("w1", 3'000'000), outcome("w2", 1'600'000), outcome("w3", 2'000'000),
                          outcome("w3", 1'800'000)},
                         {}),
            CraftGateOutcome::ready(1'800'000));
  // Week starts compare as exact text.
  EXPECT_EQ(learningGate({outcome("2025-01-06", 2'000'000), outcome("2025-1-6", 2'000'000),
                          outcome("2025-01-06 ", 2'000'000)},
                         {}),
            CraftGateOutcome::ready(2'000'000));
}

TEST(CraftLearningGateTest, HoldAttainment) {
  using CraftPlanner::learningGate;
  const std::int64_t t = 2'000'000;
  const CraftPriorHoldOutcome kept{0, t, t / 2};         // exactly half: kept
  const CraftPriorHoldOutcome dropped{0, t, t / 2 - 1};  // under half
  const CraftPriorHoldOutcome oddKept{0, t + 1, t / 2 + 1};
  const CraftPriorHoldOutcome oddDropped{0, t + 1, t / 2};
  const CraftPriorHoldOutcome tooShort{0, t - 1, 0};  // does not qualify
  const CraftPriorHoldOutcome empty{0, 0, 0};
  struct Case {
    const char* name;
    std::vector<CraftPriorHoldOutcome> holds;
    CraftGateOutcome expected;
  };
  const std::vector<Case> cases = {
      {"two qualifying holds never block", {dropped, dropped}, CraftGateOutcome::ready(t)},
      {"two qualifying among short ones",
       {dropped, dropped, tooShort, tooShort, empty},
       CraftGateOutcome::ready(t)},
      {"one of three held",
       {kept, dropped, dropped},
       CraftGateOutcome::learning(CraftLowHoldAttainment{1, 3})},
      {"two of five held: 200 ≥ 200", {kept, kept, dropped, dropped, dropped}, CraftGateOutcome::ready(t)},
      {"one of five held",
       {kept, dropped, dropped, dropped, dropped},
       CraftGateOutcome::learning(CraftLowHoldAttainment{1, 5})},
      {"odd lengths round up",
       {oddKept, oddDropped, oddDropped},
       CraftGateOutcome::learning(CraftLowHoldAttainment{1, 3})},
      {"a hold of exactly the threshold qualifies",
       {kept, dropped, dropped, dropped},
       CraftGateOutcome::learning(CraftLowHoldAttainment{1, 4})},
  };
  for (const Case& c : cases) EXPECT_EQ(learningGate(threeWeeksOf(t), c.holds), c.expected) << c.name;
}

TEST(CraftLearningGateTest, ReasonsCompareByCaseAndValues) {
  const CraftLearningReason none = CraftNoEligibleFocusOutcomes{};
  EXPECT_EQ(none, CraftLearningReason(CraftNoEligibleFocusOutcomes{}));
  EXPECT_NE(none, CraftLearningReason(CraftInsufficientWeeks{0, 3}));
  EXPECT_NE(CraftLearningReason(CraftInsufficientWeeks{2, 3}),
            CraftLearningReason(CraftInsufficientWeeks{1, 3}));
  EXPECT_NE(CraftLearningReason(CraftInsufficientWeeks{1, 3}),
            CraftLearningReason(CraftLowHoldAttainment{1, 3}));
  EXPECT_EQ(CraftDraftState::learning(none), CraftDraftState::learning(CraftNoEligibleFocusOutcomes{}));
  EXPECT_NE(CraftDraftState::noSafeDraft(), CraftDraftState::proposed());
}

}  // namespace
}  // namespace orlune
