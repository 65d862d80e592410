#include "profile/engine/you_profile_recurring_contributors.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/engine/you_profile_meeting_tool_families.h"
#include "recurring_evidence_fixture.h"

namespace orlune {
namespace {

namespace rf = recurring_fixture;
namespace re = you_profile_recurring_evidence;
using Role = YouProfileContributionRole;
using MetricKind = YouProfileContributionMetricKind;

const YouProfileClaimTenure kContributorTenure{"2024-01-01", "2024-02-25", 8};

std::vector<Role> armRoles(const YouProfileClaimContributors& contributors) {
  std::vector<Role> roles;
  for (const auto& arm : contributors.arms) roles.push_back(arm.role);
  return roles;
}

YouProfileObservation claimWith(YouProfileObservationFinding::Payload payload, YouProfileClaimTier tier) {
  YouProfileObservation observation;
  observation.finding.payload = std::move(payload);
  observation.tier = tier;
  observation.evidence.period = PeriodRange{"2024-01-01", "2024-02-25"};
  return observation;
}

TEST(YouProfileRecurringContributorsTest, ReliableFocusGetsCandidateAndBaselineArmsPerHalf) {
  auto outside = rf::focusDay("2024-01-03", 30, 2);
  const auto split =
      rf::splitOf({rf::focusDay("2024-01-02", 18, 4), rf::focusDay("2024-01-01", 18, 4), outside},
                  {rf::focusDay("2024-01-29", 18, 4)});
  const auto observation = claimWith(YouProfileReliableFocus{540, 660, 0, 0}, YouProfileClaimTier::recurring);
  const auto result = re::attachContributors(observation, split, std::nullopt, Calendar::utc());
  ASSERT_TRUE(result.evidence.contributors);
  const auto& contributors = *result.evidence.contributors;
  EXPECT_EQ(contributors.family, YouProfileContributionFamily::reliableFocus);
  EXPECT_EQ(contributors.selection.value,
            (decltype(contributors.selection.value){YouProfileContributionSelection::FocusWindow{540, 660}}));
  EXPECT_EQ(armRoles(contributors),
            (std::vector<Role>{Role::discoveryCandidate, Role::discoveryBaseline, Role::confirmationCandidate,
                               Role::confirmationBaseline}));
  const auto& candidate = contributors.arms[0];
  ASSERT_EQ(candidate.days.size(), 2u);            // the day with focus only outside the window is left out
  EXPECT_EQ(candidate.days[0].day, "2024-01-01");  // sorted by day
  EXPECT_EQ(candidate.period, (PeriodRange{"2024-01-01", "2024-01-02"}));
  EXPECT_EQ(candidate.days[0].metrics,
            (std::vector<YouProfileContributionMetric>{
                YouProfileContributionMetric::integer(MetricKind::focusMs, 7'200'000)}));
  EXPECT_EQ(contributors.arms[1].days.size(), 3u);  // overlapping windows have focus on every day
  EXPECT_FALSE(result.variant);
}

TEST(YouProfileRecurringContributorsTest, RecentClaimGetsRecentArmsOnlyAndAnEmptyArmKeepsTheClaimPeriod) {
  auto noMeetingFree = rf::plainDay("2024-06-04");
  noMeetingFree.streamSupport = YouProfileAnalytics::StreamSummary{2, 1, rf::kHour};
  const auto window = rf::recentOf({noMeetingFree});
  const auto shape = re::attachContributors(claimWith(YouProfileFocusShape{}, YouProfileClaimTier::recent),
                                            std::nullopt, window, Calendar::utc());
  const auto& arms = shape.evidence.contributors->arms;
  ASSERT_EQ(arms.size(), 1u);
  EXPECT_EQ(arms[0].role, Role::recent);
  EXPECT_EQ(arms[0].days[0].metrics.size(), 2u);  // no meeting-free metric
  EXPECT_EQ(arms[0].values.size(), 3u);

  const auto research =
      re::attachContributors(claimWith(YouProfileResearchToCreation{}, YouProfileClaimTier::recent),
                             std::nullopt, window, Calendar::utc());
  const auto& researchArms = research.evidence.contributors->arms;
  EXPECT_EQ(armRoles(*research.evidence.contributors),
            (std::vector<Role>{Role::recentForward, Role::recentReverse}));
  EXPECT_TRUE(researchArms[0].values.empty());
  EXPECT_TRUE(researchArms[0].days.empty());
  EXPECT_EQ(researchArms[0].caseCount, 0);
  EXPECT_EQ(researchArms[0].period, (PeriodRange{"2024-01-01", "2024-02-25"}));
}

TEST(YouProfileRecurringContributorsTest, VariantGetsTheRecentArmsAndKeepsItsAgreement) {
  const auto split = rf::splitOf({rf::plainDay("2024-01-01")}, {rf::plainDay("2024-01-29")});
  auto recoveryDay = rf::plainDay("2024-06-05");
  recoveryDay.meetingRecovery = YouProfileAnalytics::RecoverySummary{2, 2, 0, 1'000'001};
  recoveryDay.ordinaryRecovery = YouProfileAnalytics::RecoverySummary{1, 1, 0, 300'000};
  const auto window = rf::recentOf({recoveryDay});
  auto observation = claimWith(YouProfileMeetingRecovery{}, YouProfileClaimTier::recurring);
  observation.variant = YouProfileWindowVariant{window.range, 1, YouProfileWindowAgreement::insufficient,
                                                std::nullopt, std::nullopt};
  const auto result = re::attachContributors(observation, split, window, Calendar::utc());
  EXPECT_EQ(armRoles(*result.evidence.contributors),
            (std::vector<Role>{Role::discoveryMeeting, Role::discoveryOrdinary, Role::confirmationMeeting,
                               Role::confirmationOrdinary}));
  ASSERT_TRUE(result.variant);
  EXPECT_EQ(result.variant->agreement, YouProfileWindowAgreement::insufficient);
  ASSERT_TRUE(result.variant->contributors);
  EXPECT_EQ(armRoles(*result.variant->contributors),
            (std::vector<Role>{Role::recentMeeting, Role::recentOrdinary}));
  EXPECT_EQ(result.variant->contributors->arms[0].values,
            (std::vector<YouProfileContributionMetric>{
                YouProfileContributionMetric::integer(MetricKind::recoveryMs, 500'001)}));
  EXPECT_EQ(result.variant->contributors->arms[0].caseCount, 2);
}

TEST(YouProfileRecurringContributorsTest, BrowserPlacementAndScheduleArms) {
  auto browsing = rf::plainDay("2024-06-03");
  browsing.browserFragmentation.meetingBounded = {rf::kHour, 20, 60'000};
  browsing.browserFragmentation.otherFree = {rf::kHour, 5, std::nullopt};
  EXPECT_FALSE(re::browserDay(browsing, true));
  EXPECT_FALSE(re::browserDay(browsing, false));
  browsing.browserFragmentation.otherFree.medianDwellMs = 1'500'000;
  EXPECT_EQ(re::browserDay(browsing, false)->metrics,
            (std::vector<YouProfileContributionMetric>{
                YouProfileContributionMetric::integer(MetricKind::browserSwitches, 5),
                YouProfileContributionMetric::integer(MetricKind::browserActiveMs, rf::kHour),
                YouProfileContributionMetric::integer(MetricKind::browserMedianDwellMs, 1'500'000)}));

  const auto placement =
      re::attachContributors(claimWith(YouProfileMeetingPlacement{540, 660, 3}, YouProfileClaimTier::recent),
                             std::nullopt, rf::recentOf({rf::plainDay("2024-06-04")}), Calendar::utc());
  const auto& arm = placement.evidence.contributors->arms.at(0);
  EXPECT_EQ(arm.values,
            (std::vector<YouProfileContributionMetric>{
                YouProfileContributionMetric::integer(MetricKind::meetingPlacementDays, 0),
                YouProfileContributionMetric::fractional(MetricKind::meetingPlacementShare, 0.0)}));
  EXPECT_EQ(arm.days.size(), 1u);

  auto friday = rf::plainDay("2024-06-07");
  friday.offSchedule = YouProfileAnalytics::OffScheduleSummary{0, 900'000, 0, 2};
  auto thursday = rf::plainDay("2024-06-06");
  thursday.offSchedule = YouProfileAnalytics::OffScheduleSummary{0, 900'000, 0, 2};
  const auto schedule = re::attachContributors(
      claimWith(YouProfileScheduleDeviation{ISOWeekday::friday, YouProfileScheduleDirection::after, 0, 0},
                YouProfileClaimTier::recent),
      std::nullopt, rf::recentOf({thursday, friday}), Calendar::utc());
  const auto& scheduleArm = schedule.evidence.contributors->arms.at(0);
  ASSERT_EQ(scheduleArm.days.size(), 1u);
  EXPECT_EQ(
      scheduleArm.days[0],
      (YouProfileContributionDay{
          "2024-06-07", 2, {YouProfileContributionMetric::integer(MetricKind::offScheduleMs, 900'000)}}));
}

TEST(YouProfileRecurringContributorsTest, OtherFindingsComeBackUnchanged) {
  auto observation = claimWith(YouProfileDayStart{480}, YouProfileClaimTier::recent);
  observation.evidence.contributors =
      YouProfileClaimContributors{YouProfileContributionFamily::earlyActivity, {}, {}};
  EXPECT_EQ(re::attachContributors(observation, std::nullopt, rf::recentOf({}), Calendar::utc()),
            observation);
}

}  // namespace
}  // namespace orlune
