#include "profile/engine/you_profile_observation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlune {
namespace {

YouProfileObservation observationOfTier(YouProfileClaimTier tier) {
  YouProfileObservation observation;
  observation.id = "meetings.recovery";
  observation.section = YouProfileSectionID::collaborationAndMeetings;
  observation.finding.payload = YouProfileMeetingRecovery{900'000, 300'000, 4, 1};
  observation.tier = tier;
  observation.tenure = {"2024-01-01", "2024-02-25", 8};
  observation.relevance = 90;
  observation.evidence.comparison = "Return to focus after meetings and after ordinary pauses";
  observation.evidence.calculation = YouProfileCalculation::meetingVersusOrdinaryRecovery;
  for (std::int64_t count = 1; count <= 5; ++count) {
    observation.evidence.exceptions.push_back(
        {static_cast<YouProfileEvidenceExceptionKind>(count - 1), count});
  }
  YouProfileWindowVariant own;
  own.window = {"2024-02-12", "2024-02-25"};
  own.agreement = YouProfileWindowAgreement::held;
  observation.variant = own;
  return observation;
}

YouProfileClaimContributors recoveryContributors() {
  YouProfileClaimContributors contributors;
  contributors.family = YouProfileContributionFamily::meetingRecovery;
  YouProfileContributionArm arm;
  arm.role = YouProfileContributionRole::discoveryMeeting;
  arm.period = {"2024-01-01", "2024-01-28"};
  arm.caseCount = 3;
  arm.values = {
      YouProfileContributionMetric::integer(YouProfileContributionMetricKind::recoveryMs, 2'700'000)};
  arm.days = {{"2024-01-02", 1, arm.values}};
  contributors.arms = {arm};
  return contributors;
}

TEST(YouProfileObservationTest, WithContributorsKeepsThreeExceptionsAndOnlyARecurringVariant) {
  YouProfileWindowVariant given;
  given.window = {"2024-02-12", "2024-02-25"};
  given.agreement = YouProfileWindowAgreement::differed;
  given.observedDays = 9;

  const auto recurring = observationOfTier(YouProfileClaimTier::recurring);
  const auto attached = recurring.withContributors(recoveryContributors(), given);
  EXPECT_EQ(attached.evidence.contributors, recoveryContributors());
  ASSERT_EQ(attached.evidence.exceptions.size(), 3u);
  EXPECT_EQ(attached.evidence.exceptions[2].count, 3);
  EXPECT_EQ(attached.variant, given);
  // Without a given variant the observation's own stays.
  EXPECT_EQ(recurring.withContributors(recoveryContributors(), std::nullopt).variant, recurring.variant);
  // Every other field is copied.
  auto expected = recurring;
  expected.evidence.contributors = recoveryContributors();
  expected.evidence.exceptions.resize(3);
  EXPECT_EQ(recurring.withContributors(recoveryContributors(), std::nullopt), expected);

  const auto recent = observationOfTier(YouProfileClaimTier::recent);
  EXPECT_FALSE(recent.withContributors(recoveryContributors(), given).variant);
  EXPECT_FALSE(recent.withContributors(recoveryContributors(), std::nullopt).variant);

  // Three exceptions or fewer stay as they are.
  auto few = recurring;
  few.evidence.exceptions.resize(3);
  EXPECT_EQ(few.withContributors(recoveryContributors(), std::nullopt).evidence.exceptions,
            few.evidence.exceptions);
}

TEST(YouProfileObservationTest, FindingKindsTextsAndFamilyVersions) {
  const std::vector<std::pair<YouProfileObservationFinding, std::string_view>> cases = {
      {{YouProfileFocusShape{}}, "focusShape"},       {{YouProfileWeeklyChange{}}, "weeklyChange"},
      {{YouProfileDayStart{540}}, "dayStart"},        {{YouProfileToolLoopFinding{}}, "toolLoop"},
      {{YouProfileWorkOnFinding{}}, "whatYouWorkOn"}, {{YouProfileSlipReplacement{}}, "slipReplacement"},
  };
  for (const auto& [finding, text] : cases) {
    EXPECT_EQ(youProfileFindingKindText(finding.kind()), text);
    EXPECT_EQ(youProfileFindingKindFromText(text), finding.kind());
  }
  EXPECT_EQ(static_cast<int>(YouProfileObservationFinding{YouProfileSlipReplacement{}}.kind()), 22);
  EXPECT_FALSE(youProfileFindingKindFromText("FocusShape"));
  int versionTwo = 0;
  for (std::size_t index = 0; index < kYouProfileFindingKindCount; ++index) {
    const auto kind = static_cast<YouProfileFindingKind>(index);
    EXPECT_EQ(youProfileFindingKindFromText(youProfileFindingKindText(kind)), kind);
    if (youProfileFindingFamilyVersion(kind) == 2) ++versionTwo;
  }
  EXPECT_EQ(versionTwo, 2);
  EXPECT_EQ(youProfileFindingFamilyVersion(YouProfileFindingKind::researchToCreation), 2);
  EXPECT_EQ(youProfileFindingFamilyVersion(YouProfileFindingKind::weeklyChange), 2);
}

TEST(YouProfileObservationTest, FindingsCompareByKindAndPayload) {
  using F = YouProfileObservationFinding;
  // Same values, different kinds.
  EXPECT_NE(F{YouProfileTimeInFocus{3'600'000}}, F{YouProfilePersonalTime{3'600'000}});
  EXPECT_NE(F{YouProfileDayStart{540}}, F{YouProfilePersonalTimeOfDay{540}});
  EXPECT_EQ(F{YouProfileDayStart{540}}, F{YouProfileDayStart{540}});
  // A label makes a planned part differ.
  EXPECT_NE((YouProfilePlannedPart{0.5, std::nullopt}),
            (YouProfilePlannedPart{0.5, YouProfileClaimPlanLabel{3, "Deep"}}));
  // Fractions compare as floating-point numbers.
  EXPECT_EQ((YouProfileFocusKind{WorkType::coding, 0.0}), (YouProfileFocusKind{WorkType::coding, -0.0}));
  EXPECT_NE((YouProfileFocusKind{WorkType::coding, NAN}), (YouProfileFocusKind{WorkType::coding, NAN}));
  EXPECT_NE((YouProfileWorkOnFinding{YouProfileWorkOnFinding::Kind{WorkType::coding, 1}}),
            (YouProfileWorkOnFinding{YouProfileWorkOnFinding::Streams{1}}));
}

TEST(YouProfileObservationTest, WindowMeasurementKindsSkipTheWeeklyChange) {
  using M = YouProfileWindowMeasurement;
  EXPECT_EQ((M{M::FocusShape{2.5, 3'600'000}}).kind(), YouProfileFindingKind::focusShape);
  EXPECT_EQ((M{M::ScheduleDeviation{2, 4}}).kind(), YouProfileFindingKind::scheduleDeviation);
  EXPECT_EQ(M{M::DayStart{540}}.kind(), YouProfileFindingKind::dayStart);
  EXPECT_EQ(M{M::WhatYouWorkOn{}}.kind(), YouProfileFindingKind::whatYouWorkOn);
  EXPECT_EQ(M{M::SlipReplacement{}}.kind(), YouProfileFindingKind::slipReplacement);
  EXPECT_NE(M{M::TimeInFocus{1}}, M{M::PersonalTime{1}});
}

TEST(YouProfileObservationTest, ReplacementsOrderByKindThenStream) {
  using R = YouProfilePlanReplacement;
  const std::vector<R> ordered = {R::of(R::Kind::meetingRanOver),
                                  R::of(R::Kind::otherMeeting),
                                  R::stream(2),
                                  R::stream(10),
                                  R::of(R::Kind::otherWork),
                                  R::of(R::Kind::messaging),
                                  R::of(R::Kind::personal),
                                  R::of(R::Kind::nothingRecorded)};
  EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end()));
  EXPECT_NE(R::stream(2), R::stream(3));
  EXPECT_EQ(youProfileMeetingSizeRawValue(YouProfileMeetingSize::smallGroup), "small_group");
  EXPECT_EQ(youProfileMeetingSizeFromRawValue("large_group"), YouProfileMeetingSize::largeGroup);
  EXPECT_FALSE(youProfileMeetingSizeFromRawValue("largeGroup"));
}

TEST(YouProfileObservationTest, SelectionsAndContributorsCompareByValue) {
  YouProfileContributionSelection weekly{
      YouProfileContributionSelection::Weekly{YouProfileChangeMetric::focusTime}};
  YouProfileContributionSelection named{
      YouProfileContributionSelection::NamedMeeting{"Standup", YouProfileNamedEffectKind::recovered}};
  EXPECT_NE(weekly, named);
  EXPECT_EQ(YouProfileContributionSelection{},
            YouProfileContributionSelection{YouProfileContributionSelection::None{}});
  auto other = recoveryContributors();
  other.arms[0].days[0].cases = 2;
  EXPECT_NE(other, recoveryContributors());
}

}  // namespace
}  // namespace orlune
