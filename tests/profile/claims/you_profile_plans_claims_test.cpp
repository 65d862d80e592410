#include "profile/claims/you_profile_plans_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {

namespace PC = YouProfilePlansClaims;
using PlanClaimsKind = YouProfilePlanReplacement::Kind;
constexpr std::int64_t kPlanClaimsBlockMs = 1'000'000;

// A planned block starting at `startMinute` with `part` of it on plan and
// the rest filled by `fill`.
YouProfilePlans::PlannedBlock planClaimsBlock(double part, int startMinute = 540,
                                              void (*fill)(YouProfilePlans::PlannedBlock&) = nullptr) {
  YouProfilePlans::PlannedBlock block;
  block.startMinute = startMinute;
  block.plannedMs = kPlanClaimsBlockMs;
  block.onPlanMs = static_cast<std::int64_t>(part * kPlanClaimsBlockMs);
  if (fill) fill(block);
  return block;
}

ClaimDay planClaimsDay(const std::string& day, std::vector<YouProfilePlans::PlannedBlock> blocks) {
  auto chapter = activeChapter();
  chapter.plannedBlocks = std::move(blocks);
  return claimDay(scheduledFact(day), chapter);
}

// One day per block, weekdays from `first`.
ClaimDays planClaimsDays(const std::string& first, const std::vector<YouProfilePlans::PlannedBlock>& blocks) {
  return claimDays(weekdaysFrom(first, static_cast<int>(blocks.size())),
                   [&](const std::string& day, int index) {
                     return planClaimsDay(day, {blocks[static_cast<std::size_t>(index)]});
                   });
}

std::vector<YouProfilePlans::PlannedBlock> repeatedBlocks(int count,
                                                          const YouProfilePlans::PlannedBlock& block) {
  return std::vector<YouProfilePlans::PlannedBlock>(static_cast<std::size_t>(count), block);
}

ContextFixture planClaimsFixture(const std::vector<YouProfilePlans::PlannedBlock>& older,
                                 const std::vector<YouProfilePlans::PlannedBlock>& newer,
                                 const std::vector<YouProfilePlans::PlannedBlock>& recent) {
  ContextFixture fixture;
  fixture.older = planClaimsDays(kClaimsOlderStart, older);
  fixture.newer = planClaimsDays(kClaimsNewerStart, newer);
  fixture.recent = planClaimsDays(kClaimsRecentStart, recent);
  return fixture;
}

// Every block of every day of the fixture carries `label`.
PC::BlockLabels labelEverything(const ContextFixture& fixture, std::int64_t label) {
  PC::BlockLabels labels;
  for (const auto* list : {&fixture.older, &fixture.newer, &fixture.recent}) {
    for (const auto& day : *list) {
      for (std::size_t index = 0; index < day.chapter.plannedBlocks.size(); ++index)
        labels[day.fact.day][static_cast<int>(index)] = label;
    }
  }
  return labels;
}

std::vector<std::string> planClaimIDs(const std::vector<YouProfileObservation>& observations) {
  std::vector<std::string> ids;
  for (const auto& observation : observations) ids.push_back(observation.id);
  return ids;
}

TEST(YouProfilePlansClaimsTest, ScopeBlocksLabelsAndTheSingleLabel) {
  const ClaimDays days = {planClaimsDay("2024-01-01", {planClaimsBlock(0.5), planClaimsBlock(0, 600)}),
                          planClaimsDay("2024-01-02", {planClaimsBlock(1)})};
  auto shortDays = days;
  shortDays[0].chapter.plannedBlocks[1].plannedMs = 0;  // not planned: never in a scope

  const PC::BlockLabels labels = {{"2024-01-01", {{0, 7}, {1, 9}}}, {"2024-01-02", {{0, 7}}}};
  const PC::LabelNames names = {{7, "Writing"}, {9, "Admin"}};
  EXPECT_EQ(PC::scopeBlocks(days, std::nullopt, labels).size(), 3u);
  EXPECT_EQ(PC::scopeBlocks(days, YouProfileClaimPlanLabel{7, "Writing"}, labels).size(), 2u);
  EXPECT_EQ(PC::scopeBlocks(days, YouProfileClaimPlanLabel{9, "Admin"}, labels).size(), 1u);
  EXPECT_EQ(PC::scopeBlocks(shortDays, YouProfileClaimPlanLabel{9, "Admin"}, labels).size(), 0u);

  EXPECT_EQ(PC::singleLabel(days, labels, names), std::nullopt);  // 7 and 9
  // The unplanned block's label does not count against the single label.
  EXPECT_EQ(PC::singleLabel(shortDays, labels, names), (YouProfileClaimPlanLabel{7, "Writing"}));
  EXPECT_EQ(PC::singleLabel(shortDays, labels, {{9, "Admin"}}), std::nullopt);  // no name
  PC::BlockLabels missing = labels;
  missing["2024-01-02"].clear();
  EXPECT_EQ(PC::singleLabel(shortDays, missing, names), std::nullopt);
  EXPECT_EQ(PC::singleLabel({}, labels, names), std::nullopt);

  // Labels of every entry, whatever the block's length; unnamed ones dropped.
  EXPECT_EQ(PC::labels(shortDays, labels, names),
            (std::vector<YouProfileClaimPlanLabel>{{7, "Writing"}, {9, "Admin"}}));
  EXPECT_EQ(PC::labels(shortDays, labels, {{9, "Admin"}}),
            (std::vector<YouProfileClaimPlanLabel>{{9, "Admin"}}));
}

TEST(YouProfilePlansClaimsTest, SharesHalfOfDayAndDominantReplacement) {
  EXPECT_EQ(PC::plannedPart({}), std::nullopt);
  EXPECT_DOUBLE_EQ(*PC::plannedPart({planClaimsBlock(0.2), planClaimsBlock(0.6)}), 0.4);
  EXPECT_EQ(PC::keptShare({}), std::nullopt);
  EXPECT_DOUBLE_EQ(*PC::keptShare({planClaimsBlock(0.5), planClaimsBlock(0.49)}), 0.5);

  // Kept shares as morning and afternoon blocks of 5 or 10 each.
  auto halves = [](int morningKept, int morningCount, int afternoonKept, int afternoonCount) {
    PC::Blocks blocks;
    for (int i = 0; i < morningCount; ++i) blocks.push_back(planClaimsBlock(i < morningKept ? 1 : 0, 719));
    for (int i = 0; i < afternoonCount; ++i)
      blocks.push_back(planClaimsBlock(i < afternoonKept ? 1 : 0, 720));
    return blocks;
  };
  struct HalfCase {
    PC::Blocks blocks;
    std::optional<PC::HalfOfDay> expected;
  };
  const std::vector<HalfCase> cases = {
      {halves(4, 4, 0, 5), std::nullopt},                   // four morning blocks
      {halves(12, 20, 11, 20), std::nullopt},               // 0.6 against 0.55
      {halves(4, 5, 3, 5), PC::HalfOfDay{true, 0.8, 0.6}},  // 0.8 against 0.6
      {halves(4, 10, 7, 10), PC::HalfOfDay{false, 0.4, 0.7}},
  };
  for (const auto& item : cases) EXPECT_EQ(PC::halfOfDay(item.blocks), item.expected);
  EXPECT_EQ(PC::halfOfDayMeasurement(halves(1, 2, 0, 0)),
            (YouProfileWindowMeasurement{YouProfileWindowMeasurement::HalfOfDayHold{0.5, 0}}));

  auto nothing = [](YouProfilePlans::PlannedBlock& b) { b.nothingRecordedMs = 500'000; };
  auto personal = [](YouProfilePlans::PlannedBlock& b) { b.personalMs = 500'000; };
  auto messaging = [](YouProfilePlans::PlannedBlock& b) { b.messagingMs = 500'000; };
  auto work = [](YouProfilePlans::PlannedBlock& b) { b.otherWorkMs = 500'000; };
  const auto slipped = [](void (*fill)(YouProfilePlans::PlannedBlock&)) {
    return planClaimsBlock(0, 540, fill);
  };
  const PC::Blocks six = {slipped(nothing),  slipped(nothing),  slipped(nothing),
                          slipped(personal), slipped(personal), slipped(messaging)};
  EXPECT_EQ(PC::dominantReplacement(six, 5),
            YouProfilePlans::Replacement::of(PlanClaimsKind::nothingRecorded));
  EXPECT_EQ(PC::dominantReplacement(six, 7), std::nullopt);  // fewer slipped than the minimum
  auto seven = six;
  seven.push_back(slipped(nullptr));  // nothing in the rest: slipped, not counted; 7 > 2 × 3
  EXPECT_EQ(PC::dominantReplacement(seven, 5), std::nullopt);
  auto withKept = six;
  withKept.push_back(planClaimsBlock(0.9));  // kept blocks are not slipped
  EXPECT_EQ(PC::dominantReplacement(withKept, 5),
            YouProfilePlans::Replacement::of(PlanClaimsKind::nothingRecorded));
  const PC::Blocks tie = {slipped(nothing),  slipped(nothing),  slipped(nothing),
                          slipped(personal), slipped(personal), slipped(personal)};
  EXPECT_EQ(PC::dominantReplacement(tie, 5), std::nullopt);
  // The stream elsewhere is never considered: other work it is.
  EXPECT_EQ(PC::dominantReplacement({slipped(work)}, 1),
            YouProfilePlans::Replacement::of(PlanClaimsKind::otherWork));
}

TEST(YouProfilePlansClaimsTest, PlannedPartRecurringRecentAndVariant) {
  struct PartCase {
    const char* name;
    double older;
    double newer;
    int recentBlocks;
    double recent;
    std::optional<YouProfileClaimTier> tier;
    std::optional<YouProfileWindowAgreement> agreement;
    double part;
  };
  const std::vector<PartCase> cases = {
      {"close halves", 0.62, 0.70, 10, 0.66, YouProfileClaimTier::recurring, YouProfileWindowAgreement::held,
       0.66},
      {"four recent blocks", 0.62, 0.70, 4, 0.66, YouProfileClaimTier::recurring,
       YouProfileWindowAgreement::insufficient, 0.66},
      {"recent far off", 0.62, 0.70, 10, 0.4, YouProfileClaimTier::recurring,
       YouProfileWindowAgreement::differed, 0.66},
      {"halves apart, recent form", 0.62, 0.75, 5, 0.4, YouProfileClaimTier::recent, std::nullopt, 0.4},
      {"halves apart, too few recent", 0.62, 0.75, 4, 0.4, std::nullopt, std::nullopt, 0},
  };
  for (const auto& item : cases) {
    const auto fixture = planClaimsFixture(repeatedBlocks(5, planClaimsBlock(item.older)),
                                           repeatedBlocks(5, planClaimsBlock(item.newer)),
                                           repeatedBlocks(item.recentBlocks, planClaimsBlock(item.recent)));
    const auto claim = PC::plannedPartClaim(fixture.context(), std::nullopt, {});
    ASSERT_EQ(claim.has_value(), item.tier.has_value()) << item.name;
    if (!claim) continue;
    EXPECT_EQ(claim->id, "plans.plannedPart") << item.name;
    EXPECT_EQ(claim->tier, *item.tier) << item.name;
    EXPECT_EQ(claim->section, YouProfileSectionID::plansAndGoals);
    EXPECT_EQ(claim->relevance, 50);
    ASSERT_TRUE(claim->finding.as<YouProfilePlannedPart>()) << item.name;
    EXPECT_NEAR(claim->finding.as<YouProfilePlannedPart>()->part, item.part, 1e-9) << item.name;
    EXPECT_EQ(claim->variant.has_value(), item.agreement.has_value()) << item.name;
    if (claim->variant) {
      EXPECT_EQ(claim->variant->agreement, *item.agreement) << item.name;
      EXPECT_EQ(claim->variant->observedDays, item.recentBlocks);
      EXPECT_EQ(claim->variant->measurement.has_value(),
                *item.agreement != YouProfileWindowAgreement::insufficient);
    }
    if (claim->tier == YouProfileClaimTier::recurring) {
      EXPECT_EQ(claim->evidence.comparison,
                "The part of planned blocks spent on the planned work, older half against newer half");
      EXPECT_EQ(claim->evidence.discoveryDays, 5);
      EXPECT_EQ(claim->evidence.confirmationDays, 5);
    } else {
      EXPECT_EQ(claim->evidence.comparison,
                "The part of planned blocks spent on the planned work over the last two weeks");
      EXPECT_EQ(claim->evidence.eligibleDays, item.recentBlocks);
    }
  }
}

TEST(YouProfilePlansClaimsTest, RecentPlannedPartCountsOnlyDaysWithScopeBlocks) {
  auto fixture = planClaimsFixture({}, {}, repeatedBlocks(5, planClaimsBlock(0.3)));
  fixture.recent.push_back(planClaimsDay(dayAfter(kClaimsRecentStart, 9), {}));
  const auto claim = PC::plannedPartClaim(fixture.context(), std::nullopt, {});
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->evidence.eligibleDays, 5);
  EXPECT_EQ(claim->evidence.candidateCases, 5);
}

TEST(YouProfilePlansClaimsTest, HalfOfDayClaimNeedsBothHalvesAndNamesTheBetterHalf) {
  const auto day = [](int morningKept, int afternoonKept) {
    std::vector<YouProfilePlans::PlannedBlock> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(planClaimsBlock(i < morningKept ? 1 : 0, 600));
    for (int i = 0; i < 5; ++i) blocks.push_back(planClaimsBlock(i < afternoonKept ? 1 : 0, 800));
    return blocks;
  };
  const auto morning = planClaimsFixture(day(4, 3), day(4, 2), day(1, 4));
  const auto claim = PC::halfOfDayClaim(morning.context(), std::nullopt, {});
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->id, "plans.halfOfDay.morning");
  EXPECT_EQ(claim->relevance, 45);
  EXPECT_EQ(claim->evidence.calculation, YouProfileCalculation::morningVersusAfternoonBlocks);
  EXPECT_EQ(claim->finding,
            (YouProfileObservationFinding{YouProfileHalfOfDayHold{true, 0.8, 0.5, std::nullopt}}));
  ASSERT_TRUE(claim->variant);
  EXPECT_EQ(claim->variant->agreement,
            YouProfileWindowAgreement::differed);  // the afternoon held better lately
  EXPECT_EQ(claim->variant->measurement,
            (YouProfileWindowMeasurement{YouProfileWindowMeasurement::HalfOfDayHold{0.2, 0.8}}));

  const auto afternoon = planClaimsFixture(day(2, 4), day(2, 4), {});
  const auto later = PC::halfOfDayClaim(afternoon.context(), std::nullopt, {});
  ASSERT_TRUE(later);
  EXPECT_EQ(later->id, "plans.halfOfDay.afternoon");
  EXPECT_EQ(later->variant->agreement, YouProfileWindowAgreement::insufficient);

  // Nine recent blocks are too few for the variant to tell.
  auto nine = day(4, 3);
  nine.pop_back();
  EXPECT_EQ(PC::halfOfDayClaim(planClaimsFixture(day(4, 3), day(4, 3), nine).context(), std::nullopt, {})
                ->variant->agreement,
            YouProfileWindowAgreement::insufficient);
  // Halves disagreeing on the better half make no claim.
  EXPECT_EQ(PC::halfOfDayClaim(planClaimsFixture(day(4, 2), day(2, 4), {}).context(), std::nullopt, {}),
            std::nullopt);
  // Without a split there is no claim at all.
  auto noSplit = morning;
  noSplit.withSplit = false;
  EXPECT_EQ(PC::halfOfDayClaim(noSplit.context(), std::nullopt, {}), std::nullopt);
}

TEST(YouProfilePlansClaimsTest, SlipClaimIdsAndVariant) {
  auto ranOver = [](YouProfilePlans::PlannedBlock& b) { b.meetingRanOverMs = 500'000; };
  auto messaging = [](YouProfilePlans::PlannedBlock& b) { b.messagingMs = 500'000; };
  auto personal = [](YouProfilePlans::PlannedBlock& b) { b.personalMs = 500'000; };
  const auto half = repeatedBlocks(5, planClaimsBlock(0, 540, ranOver));
  struct SlipCase {
    std::vector<YouProfilePlans::PlannedBlock> recent;
    YouProfileWindowAgreement agreement;
  };
  const std::vector<SlipCase> cases = {
      {{planClaimsBlock(0, 540, ranOver), planClaimsBlock(0, 540, ranOver), planClaimsBlock(1)},
       YouProfileWindowAgreement::insufficient},
      {{planClaimsBlock(0, 540, ranOver), planClaimsBlock(0, 540, messaging),
        planClaimsBlock(0, 540, personal)},
       YouProfileWindowAgreement::differed},
      {{planClaimsBlock(0, 540, ranOver), planClaimsBlock(0, 540, ranOver),
        planClaimsBlock(0, 540, personal)},
       YouProfileWindowAgreement::held},
  };
  for (const auto& item : cases) {
    const auto claim = PC::slipClaim(planClaimsFixture(half, half, item.recent).context(), std::nullopt, {});
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->id, "plans.slip.meeting_ran_over");
    EXPECT_EQ(claim->relevance, 40);
    ASSERT_TRUE(claim->variant);
    EXPECT_EQ(claim->variant->agreement, item.agreement);
    if (item.agreement == YouProfileWindowAgreement::insufficient) {
      EXPECT_FALSE(claim->variant->measurement);
    } else {
      // The measurement names the claim's own replacement either way.
      EXPECT_EQ(claim->variant->measurement,
                (YouProfileWindowMeasurement{YouProfileWindowMeasurement::SlipReplacement{
                    YouProfilePlans::Replacement::of(PlanClaimsKind::meetingRanOver)}}));
    }
  }
  const auto other = repeatedBlocks(5, planClaimsBlock(0, 540, messaging));
  EXPECT_EQ(PC::slipClaim(planClaimsFixture(half, other, {}).context(), std::nullopt, {}), std::nullopt);
}

TEST(YouProfilePlansClaimsTest, ScopesOfTheObservations) {
  auto ranOver = [](YouProfilePlans::PlannedBlock& b) { b.meetingRanOverMs = 500'000; };
  // Every block labelled 7 with a name: only label-7 claims.
  const auto fixture = planClaimsFixture(repeatedBlocks(5, planClaimsBlock(0, 540, ranOver)),
                                         repeatedBlocks(5, planClaimsBlock(0, 540, ranOver)), {});
  const auto only = PC::observations(fixture.context(), labelEverything(fixture, 7), {{7, "Deep"}});
  EXPECT_EQ(planClaimIDs(only),
            (std::vector<std::string>{"plans.plannedPart.label.7", "plans.slip.label.7.meeting_ran_over"}));
  EXPECT_EQ(only[0].relevance, 48);
  EXPECT_EQ(only[1].relevance, 38);
  EXPECT_EQ(only[0].finding.as<YouProfilePlannedPart>()->label, (YouProfileClaimPlanLabel{7, "Deep"}));

  // The same label without a name: the unscoped claims alone.
  EXPECT_EQ(planClaimIDs(PC::observations(fixture.context(), labelEverything(fixture, 7), {})),
            (std::vector<std::string>{"plans.plannedPart", "plans.slip.meeting_ran_over"}));

  // Some blocks labelled: unscoped first, then the label's scope, which
  // counts only its blocks (too few for a slip claim here).
  auto some = labelEverything(fixture, 7);
  some.erase(fixture.older[0].fact.day);
  EXPECT_EQ(planClaimIDs(PC::observations(fixture.context(), some, {{7, "Deep"}})),
            (std::vector<std::string>{"plans.plannedPart", "plans.slip.meeting_ran_over"}));
  auto newerDays = fixture;
  newerDays.older = planClaimsDays(kClaimsOlderStart, repeatedBlocks(6, planClaimsBlock(0, 540, ranOver)));
  auto mixed = labelEverything(newerDays, 7);
  mixed.erase(newerDays.older[5].fact.day);
  EXPECT_EQ(planClaimIDs(PC::observations(newerDays.context(), mixed, {{7, "Deep"}})),
            (std::vector<std::string>{"plans.plannedPart", "plans.slip.meeting_ran_over",
                                      "plans.plannedPart.label.7", "plans.slip.label.7.meeting_ran_over"}));
  EXPECT_TRUE(PC::observations(YouProfileChapterClaimContext{}, {}, {}).empty());
}

}  // namespace
}  // namespace orlune::claims_fixture
