#include "ui/plan/craft_review_groups.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_review_texts.h"

namespace orlune {
namespace {

using namespace plan_testing;
using Choice = CraftProposalChoice;

std::vector<CraftReviewGroupModel> groupsOf(std::vector<CraftReviewItem> items,
                                            const Localizer& localizer = {}) {
  CraftReviewSnapshot snapshot = planSnapshot();
  snapshot.items = std::move(items);
  return craftReviewGroups(snapshot, planZone(), localizer);
}

CraftReviewItem sorted(CraftReviewItem item, std::int64_t sortIndex) {
  item.proposal.sortIndex = sortIndex;
  return item;
}

TEST(CraftReviewGroupsTest, ItemsAreGatheredByGroupInReviewOrder) {
  const auto groups = groupsOf({
      sorted(planHold(10, planAt(0, 9), kPlanHourMs, 1), 5),
      sorted(planMove(11, 1, planAt(1, 10), planAt(3, 14), kPlanHourMs, 1), 2),
      sorted(planHold(12, planAt(2, 9)), 3), sorted(planHold(14, planAt(4, 9)), 9),
      sorted(planHold(13, planAt(4, 11)), 9),  // equal sort index: by proposal id
  });
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].id, "group-1");
  EXPECT_EQ(groups[0].proposalIDs, (std::vector<std::int64_t>{11, 10}));
  EXPECT_EQ(groups[0].moveProposalIDs, (std::vector<std::int64_t>{11}));
  EXPECT_EQ(groups[1].id, "proposal-12");
  EXPECT_EQ(groups[2].id, "proposal-13");
  EXPECT_EQ(groups[3].id, "proposal-14");
}

TEST(CraftReviewGroupsTest, TitlesRoutesHoldTextsAndAnchors) {
  const auto groups = groupsOf({
      planMove(1, 1, planAt(1, 10), planAt(3, 14), kPlanHourMs, 1),
      planHold(2, planAt(0, 9, 30), kPlanHourMs, 1),
      planMove(3, 2, planAt(2, 9), planAt(4, 9), kPlanHourMs, 2),
      planMove(4, 3, planAt(1, 15), planAt(4, 11), kPlanHourMs, 2),
      planHold(5, planAt(0, 9, 30)),
  });
  ASSERT_EQ(groups.size(), 3u);
  const CraftReviewGroupModel& moved = groups[0];
  EXPECT_EQ(moved.title, "Open a focus block on Tuesday");
  EXPECT_EQ(moved.sourceDay, planDay(1));
  ASSERT_EQ(moved.moves.size(), 1u);
  EXPECT_EQ(moved.moves[0].routeText, "Tuesday 10:00 AM → Thursday 2:00 PM");
  EXPECT_EQ(moved.moves[0].sourceDay, planDay(1));
  EXPECT_EQ(moved.moves[0].destinationDay, planDay(3));
  EXPECT_EQ(moved.holdText, "Protect Monday 9:30 AM");
  // Two moves anchor on the earliest source, whatever their order.
  EXPECT_EQ(groups[1].sourceDay, planDay(1));
  EXPECT_EQ(groups[1].title, "Open a focus block on Tuesday");
  EXPECT_EQ(groups[1].holdText, "");
  // A hold alone.
  EXPECT_EQ(groups[2].title, "Protect a focus window");
  EXPECT_TRUE(groups[2].moves.empty());
  EXPECT_EQ(groups[2].sourceDay, planDay(0));
  EXPECT_EQ(groups[2].holdText, "Protect Monday 9:30 AM");
}

TEST(CraftReviewGroupsTest, MissingInstantsFallBackToTheEpoch) {
  CraftReviewItem move = planMove(1, 1, planAt(1, 10), planAt(3, 14), kPlanHourMs, 1);
  move.proposal.sourceStart = std::nullopt;
  CraftReviewItem hold = planHold(2, planAt(0, 9), kPlanHourMs, 1);
  hold.proposal.holdStart = std::nullopt;
  const auto groups = groupsOf({move, hold});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].sourceDay, "1969-12-31");  // the epoch in New York
  EXPECT_TRUE(groups[0].moves.empty());          // no route without a source
  EXPECT_EQ(groups[0].moveProposalIDs, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(groups[0].title, "Protect a focus window");
  EXPECT_EQ(groups[0].holdText, "");
}

TEST(CraftReviewGroupsTest, TheDecisionOnTheWhole) {
  struct Case {
    std::vector<Choice> choices;
    Choice whole;
  };
  const Case cases[] = {
      {{Choice::agreed, Choice::agreed}, Choice::agreed},
      {{Choice::agreed, Choice::unavailable}, Choice::unavailable},
      {{Choice::pending, Choice::agreed}, Choice::pending},
      {{Choice::skipped, Choice::skipped}, Choice::skipped},
      {{Choice::skipped, Choice::unavailable}, Choice::skipped},
      {{Choice::unavailable}, Choice::unavailable},
      {{Choice::agreed, Choice::skipped}, Choice::unavailable},
      {{Choice::pending, Choice::skipped}, Choice::pending},
  };
  for (const Case& c : cases) {
    std::vector<CraftReviewItem> items;
    for (std::size_t i = 0; i < c.choices.size(); ++i) {
      items.push_back(planHold(static_cast<std::int64_t>(i + 1), planAt(0, 9), kPlanHourMs, 1, c.choices[i]));
    }
    const auto groups = groupsOf(items);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].choice, c.whole) << rawValue(c.whole);
  }
}

TEST(CraftReviewGroupsTest, EvidenceTexts) {
  const Localizer english;
  EXPECT_EQ(craftEvidenceText(std::nullopt, english),
            "This suggestion uses the schedule evidence currently available.");
  EXPECT_EQ(craftEvidenceText(CraftProposalEvidence{1, 0, 0, 5'400'000, std::nullopt}, english),
            "Opens 1h 30m of appreciable focus time, based on 1 comparable week.");
  EXPECT_EQ(craftEvidenceText(CraftProposalEvidence{3, 0, 0, 5'400'000, std::nullopt}, english),
            "Opens 1h 30m of appreciable focus time, based on 3 comparable weeks.");
  // A hold without evidence next to a move with evidence takes the move's.
  CraftReviewItem move = planMove(1, 1, planAt(1, 10), planAt(3, 14), kPlanHourMs, 1);
  move.evidence = CraftProposalEvidence{2, 0, 0, 3'600'000, std::nullopt};
  const auto groups = groupsOf({move, planHold(2, planAt(0, 9), kPlanHourMs, 1)});
  EXPECT_EQ(groups[0].evidenceText, "Opens 1h of appreciable focus time, based on 2 comparable weeks.");
  EXPECT_EQ(craftWeekdayName(1, english), "Sunday");
  EXPECT_EQ(craftWeekdayName(0, english), "Saturday");
  EXPECT_EQ(craftWeekdayName(9, english), "Saturday");
}

TEST(CraftReviewGroupsTest, ClockTimesFollowTheScheduleTimePattern) {
  Localizer twentyFour;
  twentyFour.addTranslation("schedule.time.pattern", "HH:mm");
  twentyFour.addTranslation("Protect %@ %@", "Schütze %@ um %@");
  EXPECT_EQ(craftHoldSummary(2, 570, twentyFour, "de"), "Schütze Monday um 09:30");
  EXPECT_EQ(craftHoldSummary(2, 570, Localizer{}, "en"), "Protect Monday 9:30 AM");
  // Minutes wrap into the day.
  EXPECT_EQ(craftHoldSummary(2, 1440 + 870, Localizer{}, "en"), "Protect Monday 2:30 PM");
}

}  // namespace
}  // namespace orlune
