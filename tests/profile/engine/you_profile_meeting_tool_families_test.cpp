#include "profile/engine/you_profile_meeting_tool_families.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "recurring_evidence_fixture.h"

namespace orlune {
namespace {

namespace rf = recurring_fixture;
namespace re = you_profile_recurring_evidence;
using Direction = YouProfileScheduleDirection;

const YouProfileClaimTenure kFamilyTenure{"2024-01-01", "2024-02-25", 8};
const YouProfileClaimTenure kRecentFamilyTenure{"2024-06-03", "2024-06-14", 2};

YouProfileFact recoveryDay(const std::string& day, std::int64_t meetings, std::int64_t meetingMs,
                           std::int64_t ordinary, std::int64_t ordinaryMs, std::int64_t censored = 0) {
  auto fact = rf::plainDay(day);
  fact.meetingRecovery = YouProfileAnalytics::RecoverySummary{meetings, meetings, censored, meetingMs};
  fact.ordinaryRecovery = YouProfileAnalytics::RecoverySummary{ordinary, ordinary, 0, ordinaryMs};
  return fact;
}

TEST(YouProfileMeetingRecoveryTest, HalvesNeedFiveOfEachAndStateTheNewerMeans) {
  const std::vector<YouProfileFact> older{recoveryDay("2024-01-01", 5, 5 * 1'800'000, 5, 5 * 300'000, 1)};
  const std::vector<YouProfileFact> newer{recoveryDay("2024-01-29", 6, 6 * 2'400'000 + 3, 6, 6 * 600'000)};
  const auto found = re::meetingRecoveryAcrossHalves(older, newer, {"2024-01-01"}, {"2024-01-29"},
                                                     kFamilyTenure, std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->finding.as<YouProfileMeetingRecovery>(),
            (YouProfileMeetingRecovery{2'400'001, 600'000, 11, 1}));
  EXPECT_EQ(found->evidence.candidateCases, 11);
  EXPECT_EQ(found->evidence.baselineCases, 11);
  EXPECT_EQ(found->evidence.censoredCases, 1);
  EXPECT_EQ(found->evidence.exceptions,
            (std::vector<YouProfileEvidenceException>{{YouProfileEvidenceExceptionKind::censoredCases, 1}}));

  const std::vector<YouProfileFact> fourOrdinary{recoveryDay("2024-01-01", 9, 9 * 3'600'000, 4, 4 * 60'000)};
  EXPECT_FALSE(re::meetingRecoveryAcrossHalves(fourOrdinary, newer, {}, {}, kFamilyTenure, std::nullopt));

  const auto variant = re::meetingRecoveryAcrossHalves(
      older, newer, {}, {}, kFamilyTenure,
      rf::recentOf({recoveryDay("2024-06-03", 5, 5 * 600'000, 5, 5 * 600'000)}));
  EXPECT_EQ(variant->variant->agreement, YouProfileWindowAgreement::differed);
  EXPECT_EQ(
      variant->variant->measurement->values,
      (YouProfileWindowMeasurement::Values{YouProfileWindowMeasurement::MeetingRecovery{600'000, 600'000}}));
}

TEST(YouProfileMeetingRecoveryTest, RecentNeedsThreeOfEachAndAlwaysListsCensoredCases) {
  const auto found = re::meetingRecoveryRecent(
      {rf::recentOf({recoveryDay("2024-06-03", 3, 3 * 1'800'000, 3, 3 * 300'000)}), kRecentFamilyTenure});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->evidence.exceptions,
            (std::vector<YouProfileEvidenceException>{{YouProfileEvidenceExceptionKind::censoredCases, 0}}));
  EXPECT_EQ(found->evidence.comparison,
            "Recovery after detected meetings versus returns from ordinary pauses over the last two weeks");
  EXPECT_FALSE(re::meetingRecoveryRecent(
      {rf::recentOf({recoveryDay("2024-06-03", 2, 2 * 1'800'000, 3, 3 * 300'000)}), kRecentFamilyTenure}));
}

TEST(YouProfileMeetingPlacementTest, RecentCountsMeetingsInsideTheFocusSlots) {
  const auto meetingAt = [](const std::string& day, int slot) {
    auto fact = rf::plainDay(day);
    fact.meetingPlacement.millisecondsByHalfHour[static_cast<std::size_t>(slot)] = 600'000;
    return fact;
  };
  // 09:00–10:30 is slots 18, 19 and 20.
  const std::vector<YouProfileFact> facts{meetingAt("2024-06-03", 18), meetingAt("2024-06-04", 20),
                                          meetingAt("2024-06-05", 21), meetingAt("2024-06-06", 17)};
  EXPECT_FALSE(re::meetingPlacementRecent({rf::recentOf(facts), kRecentFamilyTenure}, 540, 630));
  auto more = facts;
  more.push_back(meetingAt("2024-06-07", 19));
  const auto found = re::meetingPlacementRecent({rf::recentOf(more), kRecentFamilyTenure}, 540, 630);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->finding.as<YouProfileMeetingPlacement>(), (YouProfileMeetingPlacement{540, 630, 3}));
  EXPECT_EQ(found->id, "meetings.focus-placement");

  const auto arm =
      re::meetingPlacementArm(YouProfileContributionRole::recent, more, PeriodRange{}, {}, 18, 21);
  EXPECT_EQ(arm.days.size(), 5u);  // days with 0 ms in the window included
  EXPECT_EQ(arm.caseCount, 5);
}

YouProfileFact browserDay(const std::string& day, std::int64_t boundedSwitches,
                          std::optional<std::int64_t> boundedDwell, std::int64_t otherSwitches,
                          std::optional<std::int64_t> otherDwell) {
  auto fact = rf::plainDay(day);
  fact.browserFragmentation.meetingBounded = {rf::kHour, boundedSwitches, boundedDwell};
  fact.browserFragmentation.otherFree = {rf::kHour, otherSwitches, otherDwell};
  return fact;
}

TEST(YouProfileBrowserFragmentationTest, QualifiesOnlyAboveTheRateAndDwellThresholds) {
  struct Case {
    const char* name;
    re::BrowserTotals totals;
    bool qualifies;
  };
  const Case cases[] = {
      {"clear", {3'600'000, 3'600'000, 13, 10, 100'000, 1'200'000, 5}, true},
      {"rate exactly 1.2 times", {3'600'000, 3'600'000, 12, 10, 100'000, 1'200'000, 5}, false},
      {"no other-free switches", {3'600'000, 3'600'000, 13, 0, 100'000, 1'200'000, 5}, false},
      {"no other-free weight", {3'600'000, 0, 13, 10, 100'000, 1'200'000, 5}, false},
      {"dwell shorter by only 15 minutes", {3'600'000, 3'600'000, 13, 10, 300'000, 1'200'000, 5}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(re::browserFragmentationQualifies(c.totals), c.qualifies) << c.name;
}

TEST(YouProfileBrowserFragmentationTest, TotalsDropDaysWithoutBothDwellsAndHalvesUseTheNewerHalf) {
  const auto totals = re::browserTotals({browserDay("2024-01-01", 20, 60'000, 5, 1'500'000),
                                         browserDay("2024-01-02", 20, std::nullopt, 5, 1'500'000),
                                         browserDay("2024-01-03", 20, 60'000, 5, std::nullopt)},
                                        28'800'000);
  EXPECT_EQ(totals, (re::BrowserTotals{rf::kHour, rf::kHour, 20.0, 5.0, 60'000, 1'500'000, 1}));

  const auto days = [](const std::string& first, std::int64_t switches) {
    return rf::daysFrom(first, 5, [&](const std::string& day, int) {
      return browserDay(day, switches, 60'000, 5, 1'500'000);
    });
  };
  const auto split = rf::splitOf(days("2024-01-01", 20), days("2024-01-29", 30));
  const auto found =
      re::browserFragmentationAcrossHalves(split, kFamilyTenure, rf::recentOf(days("2024-06-03", 7)));
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->finding.as<YouProfileBrowserFragmentation>(),
            (YouProfileBrowserFragmentation{30.0, 5.0, 60'000, 1'500'000}));
  EXPECT_EQ(found->evidence.candidateCases, 10);
  EXPECT_EQ(found->variant->agreement, YouProfileWindowAgreement::held);  // 7 against 5 is above 1.2
  const auto differed =
      re::browserFragmentationAcrossHalves(split, kFamilyTenure, rf::recentOf(days("2024-06-03", 5)));
  EXPECT_EQ(differed->variant->agreement, YouProfileWindowAgreement::differed);
}

YouProfileFact sequenceDay(const std::string& day, std::int64_t forward, std::int64_t reverse) {
  auto fact = rf::plainDay(day);
  fact.researchCreation = YouProfileAnalytics::ResearchCreationSummary{forward, reverse};
  return fact;
}

TEST(YouProfileResearchToCreationTest, RecentThresholdsTable) {
  struct Case {
    int forward;
    int reverse;
    bool found;
  };
  const Case cases[] = {{3, 0, true}, {2, 0, false}, {1, 2, false},
                        {4, 2, true}, {3, 2, false}, {0, 3, false}};
  for (const auto& c : cases) {
    const auto found = re::researchToCreationRecent(
        {rf::recentOf({sequenceDay("2024-06-03", c.forward, c.reverse)}), kRecentFamilyTenure});
    EXPECT_EQ(found.has_value(), c.found) << c.forward << "/" << c.reverse;
  }
}

TEST(YouProfileResearchToCreationTest, HalvesNeedFiveEachWayAndSumBothHalves) {
  const std::vector<YouProfileFact> older{sequenceDay("2024-01-01", 16, 5)};
  const std::vector<YouProfileFact> newer{sequenceDay("2024-01-29", 20, 6)};
  const auto found = re::researchToCreationAcrossHalves(older, newer, {}, {}, kFamilyTenure,
                                                        rf::recentOf({sequenceDay("2024-06-03", 5, 0)}));
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->finding.as<YouProfileResearchToCreation>(), (YouProfileResearchToCreation{36, 11}));
  EXPECT_EQ(found->variant->agreement, YouProfileWindowAgreement::held);  // no reverse moves at all
  const auto insufficient = re::researchToCreationAcrossHalves(
      older, newer, {}, {}, kFamilyTenure, rf::recentOf({sequenceDay("2024-06-03", 4, 0)}));
  EXPECT_EQ(insufficient->variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_FALSE(re::researchToCreationAcrossHalves({sequenceDay("2024-01-01", 16, 4)}, newer, {}, {},
                                                  kFamilyTenure, std::nullopt));
}

YouProfileFact offScheduleDay(const std::string& day, std::int64_t before, std::int64_t after) {
  auto fact = rf::plainDay(day);
  fact.offSchedule =
      YouProfileAnalytics::OffScheduleSummary{before * 600'000, after * 600'000, before, after};
  return fact;
}

std::optional<re::ScheduleDeviationClaim> deviationOf(
    const std::vector<YouProfileFact>& older, const std::vector<YouProfileFact>& newer,
    std::optional<YouProfileRecentWindow> recent = std::nullopt) {
  const auto split = rf::splitOf(older, newer);
  return re::scheduleDeviationAcrossHalves(split.discovery, split.confirmation, split.discoveryWeeks,
                                           split.confirmationWeeks, kFamilyTenure, recent, Calendar::utc());
}

TEST(YouProfileScheduleDeviationTest, TheFirstKeyInOrderIsTheOnlyOneTried) {
  // Tuesdays 2 and 9 January and Wednesdays 3 and 10 January, 3 occurrences after the end each.
  const std::vector<YouProfileFact> older{
      offScheduleDay("2024-01-02", 0, 3), offScheduleDay("2024-01-03", 0, 3),
      offScheduleDay("2024-01-09", 0, 3), offScheduleDay("2024-01-10", 0, 3)};
  const std::vector<YouProfileFact> tuesdays{offScheduleDay("2024-01-16", 0, 3),
                                             offScheduleDay("2024-01-23", 0, 3)};
  const std::vector<YouProfileFact> wednesdays{offScheduleDay("2024-01-17", 0, 3),
                                               offScheduleDay("2024-01-24", 0, 3)};

  const auto found = deviationOf(older, tuesdays);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, (YouProfileScheduleDeviation{ISOWeekday::tuesday, Direction::after, 12, 4}));
  EXPECT_EQ(found->second.id, "focus.schedule-deviation.2.after");
  EXPECT_EQ(found->second.evidence.discoveryWeeks, 2);
  EXPECT_EQ(found->second.evidence.confirmationWeeks, 2);
  EXPECT_EQ(found->second.evidence.eligibleWeeks, 4);  // the weeks of the split
  EXPECT_EQ(found->second.evidence.candidateCases, 12);
  EXPECT_EQ(found->second.section, YouProfileSectionID::workingTime);

  EXPECT_FALSE(deviationOf(older, wednesdays));  // Wednesday would pass but is never tried

  const std::vector<YouProfileFact> bothSides{offScheduleDay("2024-01-02", 3, 3),
                                              offScheduleDay("2024-01-09", 3, 3)};
  const std::vector<YouProfileFact> newerBoth{offScheduleDay("2024-01-16", 3, 3),
                                              offScheduleDay("2024-01-23", 3, 3)};
  EXPECT_EQ(deviationOf(bothSides, newerBoth)->second.id, "focus.schedule-deviation.2.after");

  const std::vector<YouProfileFact> oneWeek{offScheduleDay("2024-01-02", 0, 9)};
  EXPECT_FALSE(deviationOf(oneWeek, tuesdays));  // five occurrences in a single week
}

TEST(YouProfileScheduleDeviationTest, RecentFridaysDecideTheVariant) {
  const std::vector<YouProfileFact> older{offScheduleDay("2024-01-05", 0, 3),
                                          offScheduleDay("2024-01-12", 0, 3)};
  const std::vector<YouProfileFact> newer{offScheduleDay("2024-01-19", 0, 3),
                                          offScheduleDay("2024-01-26", 0, 3)};
  const auto single = deviationOf(older, newer, rf::recentOf({offScheduleDay("2024-06-07", 0, 2)}));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->second.id, "focus.schedule-deviation.5.after");
  EXPECT_EQ(single->second.variant->agreement, YouProfileWindowAgreement::insufficient);

  const auto quiet = deviationOf(
      older, newer, rf::recentOf({offScheduleDay("2024-06-07", 0, 0), rf::plainDay("2024-06-14")}));
  EXPECT_EQ(quiet->second.variant->agreement, YouProfileWindowAgreement::differed);
  EXPECT_EQ(quiet->second.variant->measurement->values,
            (YouProfileWindowMeasurement::Values{YouProfileWindowMeasurement::ScheduleDeviation{0, 2}}));
  const auto held = deviationOf(
      older, newer, rf::recentOf({offScheduleDay("2024-06-07", 0, 1), rf::plainDay("2024-06-14")}));
  EXPECT_EQ(held->second.variant->agreement, YouProfileWindowAgreement::held);
}

}  // namespace
}  // namespace orlune
