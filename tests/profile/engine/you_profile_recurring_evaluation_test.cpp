#include "profile/engine/you_profile_recurring_evaluation.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "recurring_evidence_fixture.h"

namespace orlune {
namespace {

namespace rf = recurring_fixture;
namespace re = you_profile_recurring_evidence;

// Focus in 09:00–11:00; meetings in that window when `meeting` is set.
YouProfileFact evaluationDay(const std::string& day, bool focus, bool meeting) {
  auto fact = focus ? rf::focusDay(day, 18, 4) : rf::plainDay(day);
  if (meeting) fact.meetingPlacement.millisecondsByHalfHour[19] = 600'000;
  return fact;
}

std::vector<YouProfileFact> evaluationDays(const std::string& first, int count, bool focus, int meetingDays) {
  return rf::daysFrom(first, count, [&](const std::string& day, int index) {
    return evaluationDay(day, focus, index < meetingDays);
  });
}

YouProfileCohorts cohortsWith(std::optional<YouProfileEvidenceSplit> split,
                              std::optional<YouProfileRecentWindow> recent) {
  YouProfileCohorts cohorts;
  cohorts.evidenceSplit = std::move(split);
  cohorts.recentWindow = std::move(recent);
  return cohorts;
}

std::vector<std::string> observationIDs(const YouProfileRecurringEvaluation& evaluation) {
  std::vector<std::string> ids;
  for (const auto& observation : evaluation.observations) ids.push_back(observation.id);
  return ids;
}

const YouProfileObservation* observationWithID(const YouProfileRecurringEvaluation& evaluation,
                                               const std::string& id) {
  for (const auto& observation : evaluation.observations)
    if (observation.id == id) return &observation;
  return nullptr;
}

TEST(YouProfileRecurringEvaluationTest, NothingToEvaluateGivesAnEmptyResult) {
  EXPECT_EQ(re::evaluate(YouProfileCohorts{}, Calendar::utc()), YouProfileRecurringEvaluation{});
  // A recent window without observed facts has no tenure and so no context.
  auto empty = rf::recentOf({});
  empty.allFacts = {rf::plainDay("2024-06-03")};
  EXPECT_EQ(re::evaluate(cohortsWith(std::nullopt, empty), Calendar::utc()), YouProfileRecurringEvaluation{});
}

TEST(YouProfileRecurringEvaluationTest, WithoutHalvesEveryFamilyGoesToItsRecentEvaluation) {
  const auto evaluation = re::evaluate(
      cohortsWith(std::nullopt, rf::recentOf(evaluationDays("2024-06-03", 4, true, 3))), Calendar::utc());
  EXPECT_EQ(observationIDs(evaluation),
            (std::vector<std::string>{"focus.reliable.18.4", "meetings.focus-placement"}));
  for (const auto& observation : evaluation.observations) {
    EXPECT_EQ(observation.tier, YouProfileClaimTier::recent);
    ASSERT_TRUE(observation.evidence.contributors);
  }
  EXPECT_FALSE(evaluation.reliableFocus);
  ASSERT_TRUE(evaluation.recentReliableFocus);
  EXPECT_EQ(evaluation.recentReliableFocus->startMinute, 540);
}

TEST(YouProfileRecurringEvaluationTest, AHalvesClaimSuppressesTheRecentOneAndCarriesItsCheckedVariant) {
  const auto split =
      rf::splitOf(evaluationDays("2024-01-01", 5, true, 5), evaluationDays("2024-01-29", 5, true, 5));
  const auto evaluation = re::evaluate(
      cohortsWith(split, rf::recentOf(evaluationDays("2024-06-03", 5, true, 5))), Calendar::utc());
  EXPECT_EQ(observationIDs(evaluation),
            (std::vector<std::string>{"focus.reliable.18.4", "meetings.focus-placement"}));
  for (const auto& observation : evaluation.observations) {
    EXPECT_EQ(observation.tier, YouProfileClaimTier::recurring);
    ASSERT_TRUE(observation.variant);
    EXPECT_EQ(observation.variant->agreement, YouProfileWindowAgreement::held);
    ASSERT_TRUE(observation.variant->contributors);
  }
  ASSERT_TRUE(evaluation.reliableFocus);
  EXPECT_FALSE(evaluation.recentReliableFocus);
  const auto* placement = observationWithID(evaluation, "meetings.focus-placement");
  EXPECT_EQ(*placement->finding.as<YouProfileMeetingPlacement>(), (YouProfileMeetingPlacement{540, 660, 10}));
  EXPECT_EQ(placement->evidence.comparison, "Detected meeting placement within the reliable focus window");
  EXPECT_EQ(placement->tenure, (YouProfileClaimTenure{"2024-01-01", "2024-02-02", 2}));
  // The same facts always give the same findings in the same order.
  EXPECT_EQ(re::evaluate(cohortsWith(split, rf::recentOf(evaluationDays("2024-06-03", 5, true, 5))),
                         Calendar::utc()),
            evaluation);
}

TEST(YouProfileRecurringEvaluationTest,
     MeetingPlacementAcrossHalvesUsesTheRecentFocusWindowWhenOnlyThatExists) {
  const auto split =
      rf::splitOf(evaluationDays("2024-01-01", 5, false, 5), evaluationDays("2024-01-29", 5, false, 5));
  const auto evaluation = re::evaluate(
      cohortsWith(split, rf::recentOf(evaluationDays("2024-06-03", 3, true, 0))), Calendar::utc());
  EXPECT_FALSE(evaluation.reliableFocus);
  ASSERT_TRUE(evaluation.recentReliableFocus);
  const auto* placement = observationWithID(evaluation, "meetings.focus-placement");
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->tier, YouProfileClaimTier::recurring);
  EXPECT_EQ(placement->variant->agreement, YouProfileWindowAgreement::insufficient);  // 3 recent facts
  EXPECT_FALSE(placement->variant->measurement);
}

TEST(YouProfileRecurringEvaluationTest, NoFocusWindowMeansNoMeetingPlacementClaim) {
  const auto split =
      rf::splitOf(evaluationDays("2024-01-01", 5, false, 5), evaluationDays("2024-01-29", 5, false, 5));
  const auto evaluation = re::evaluate(
      cohortsWith(split, rf::recentOf(evaluationDays("2024-06-03", 5, false, 5))), Calendar::utc());
  EXPECT_TRUE(evaluation.observations.empty());
}

TEST(YouProfileRecurringEvaluationTest, FourConfirmationMeetingDaysFallBackToTheRecentClaim) {
  const auto split =
      rf::splitOf(evaluationDays("2024-01-01", 5, true, 5), evaluationDays("2024-01-29", 5, true, 4));
  const auto evaluation = re::evaluate(
      cohortsWith(split, rf::recentOf(evaluationDays("2024-06-03", 5, true, 3))), Calendar::utc());
  const auto* placement = observationWithID(evaluation, "meetings.focus-placement");
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->tier, YouProfileClaimTier::recent);
  EXPECT_EQ(*placement->finding.as<YouProfileMeetingPlacement>(), (YouProfileMeetingPlacement{540, 660, 3}));
}

TEST(YouProfileRecurringEvaluationTest, PlacementVariantComparesTheRecentShareByRate) {
  const auto split =
      rf::splitOf(evaluationDays("2024-01-01", 5, true, 5), evaluationDays("2024-01-29", 5, true, 5));
  struct Case {
    const char* name;
    std::vector<YouProfileFact> recent;
    YouProfileWindowAgreement agreement;
    std::optional<int> meetingDays;
  };
  auto tenWithNine = evaluationDays("2024-06-03", 10, true, 9);  // 0.9: exactly 0.1 below 1.0
  auto fiveWithout = evaluationDays("2024-06-03", 5, true, 0);
  const Case cases[] = {
      {"four facts", evaluationDays("2024-06-03", 4, true, 4), YouProfileWindowAgreement::insufficient,
       std::nullopt},
      {"five facts, no meetings", fiveWithout, YouProfileWindowAgreement::differed, 0},
      {"exactly 0.1 lower", tenWithNine, YouProfileWindowAgreement::held, 9},
  };
  for (const auto& c : cases) {
    const auto evaluation = re::evaluate(cohortsWith(split, rf::recentOf(c.recent)), Calendar::utc());
    const auto* placement = observationWithID(evaluation, "meetings.focus-placement");
    ASSERT_TRUE(placement) << c.name;
    EXPECT_EQ(placement->variant->agreement, c.agreement) << c.name;
    if (c.meetingDays) {
      EXPECT_EQ(placement->variant->measurement->values,
                (YouProfileWindowMeasurement::Values{
                    YouProfileWindowMeasurement::MeetingPlacement{*c.meetingDays}}))
          << c.name;
    } else {
      EXPECT_FALSE(placement->variant->measurement) << c.name;
    }
  }
}

}  // namespace
}  // namespace orlune
