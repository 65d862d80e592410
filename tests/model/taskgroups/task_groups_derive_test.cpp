#include <gtest/gtest.h>

#include "model/taskgroups/task_groups.h"
#include "task_group_test_support.h"

namespace orlune {
namespace {

using testing::block;
using Method = TaskGroupJoinMethod;
using Reason = TaskGroupBoundaryReason;

const TaskGroupConfiguration kStandard = TaskGroupConfiguration::standard();

std::vector<TaskGroupDraft> deriveDay(std::vector<TaskGroupObservation> observations,
                                      const std::set<TaskGroupConstraint>& merges = {},
                                      const std::set<TaskGroupConstraint>& splits = {}) {
  return TaskGroups::derive(testing::kGroupingDay, std::move(observations), merges, splits, kStandard);
}

std::string alias(std::int64_t id) { return TaskGroups::blockAlias(testing::kGroupingDay, id); }

TaskGroupsError failureOf(std::vector<TaskGroupObservation> observations) {
  try {
    deriveDay(std::move(observations));
  } catch (const TaskGroupsFailure& failure) {
    return failure.error();
  }
  ADD_FAILURE() << "no failure";
  return {};
}

TEST(TaskGroupsDerive, ValidatesInTimeOrderAndInTheFixedOrderPerObservation) {
  using Kind = TaskGroupsErrorKind;
  // Exactly the cap is accepted; one millisecond more is refused.
  TaskGroupObservation capped = block(1, 0, 0).endMs(testing::kGroupingDayStartMs + kStandard.spanCapMs);
  EXPECT_EQ(deriveDay({capped}).size(), 1u);
  TaskGroupObservation tooLong = block(1, 0, 0).endMs(testing::kGroupingDayStartMs + kStandard.spanCapMs + 1);
  EXPECT_EQ(failureOf({tooLong}), (TaskGroupsError{Kind::atomicSpanExceedsCap, 1}));
  // The day is checked before the repeated id, whichever comes first.
  EXPECT_EQ(failureOf({block(5, 0, 1), block(5, 2, 3).day("2025-03-05")}),
            (TaskGroupsError{Kind::mixedDays, {}}));
  EXPECT_EQ(failureOf({block(5, 0, 1), block(5, 2, 3)}), (TaskGroupsError{Kind::duplicateBlockID, 5}));
  EXPECT_EQ(failureOf({block(7, 10, 5), block(8, 20, 1000)}), (TaskGroupsError{Kind::invalidInterval, 7}));
  // The earlier observation's failure wins although it is listed last.
  EXPECT_EQ(failureOf({tooLong, block(2, -5, -6)}), (TaskGroupsError{Kind::invalidInterval, 2}));
  EXPECT_TRUE(deriveDay({}).empty());
}

TEST(TaskGroupsDerive, OneObservationAndAliasOrder) {
  auto drafts = deriveDay({block(9, 0, 10).key("file:/a"), block(10, 10, 20).key("file:/a")});
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].proposedStableKey, alias(9));
  EXPECT_EQ(drafts[0].aliases, (std::vector<std::string>{alias(10), alias(9)}));
  EXPECT_EQ(drafts[0].activeMs, 20 * testing::kMinuteMs);
  EXPECT_EQ(drafts[0].assignments[0], (TaskGroupAssignment{9, 0, Method::contentKey, Reason::startOfDay}));
  EXPECT_EQ(drafts[0].assignments[1], (TaskGroupAssignment{10, 0, Method::contentKey, std::nullopt}));
}

TEST(TaskGroupsDerive, HardGapIsStrictlyLongerThanTwentyMinutes) {
  auto within = deriveDay({block(1, 0, 10).key("file:/a"), block(2, 30, 40).key("file:/a")});
  ASSERT_EQ(within.size(), 1u);
  EXPECT_EQ(within[0].assignments[1].boundaryReason, std::nullopt);
  TaskGroupObservation late = block(2, 30, 40).key("file:/a");
  late.start += 1;
  auto beyond = deriveDay({block(1, 0, 10).key("file:/a"), late});
  ASSERT_EQ(beyond.size(), 1u);  // joined again by the shared identity, as a later episode
  EXPECT_EQ(beyond[0].assignments[1],
            (TaskGroupAssignment{2, 1, Method::exactIdentity, Reason::linkedReturn}));
}

TEST(TaskGroupsDerive, LinkedReturnAcrossOtherWork) {
  auto drafts = deriveDay({block(1, 540, 560).key("file:/doc"), block(2, 560, 720).key("file:/other"),
                           block(3, 720, 750).key("file:/doc")});
  ASSERT_EQ(drafts.size(), 2u);
  const auto& doc = drafts[0];
  ASSERT_EQ(doc.assignments.size(), 2u);
  EXPECT_EQ(doc.assignments[0], (TaskGroupAssignment{1, 0, Method::contentKey, Reason::startOfDay}));
  EXPECT_EQ(doc.assignments[1], (TaskGroupAssignment{3, 1, Method::exactIdentity, Reason::linkedReturn}));
  EXPECT_EQ(drafts[1].assignments[0].boundaryReason, Reason::contentChange);
}

TEST(TaskGroupsDerive, GroupSpanCapAndScanWindow) {
  // 09:00–09:30 and 13:00–13:20: the joined span of 4 h 20 min is refused.
  auto capped = deriveDay({block(1, 540, 570).key("file:/doc"), block(2, 780, 800).key("file:/doc")});
  EXPECT_EQ(capped.size(), 2u);
  // Five hours apart a merge pin still joins them.
  auto pinned = deriveDay({block(1, 540, 545).key("file:/doc"), block(2, 845, 850).key("file:/doc")},
                          {{alias(1), alias(2)}});
  ASSERT_EQ(pinned.size(), 1u);
  EXPECT_EQ(pinned[0].assignments[1], (TaskGroupAssignment{2, 1, Method::pinMerge, Reason::linkedReturn}));
}

TEST(TaskGroupsDerive, SplitPinsOpenRunsAndKeepGroupsApart) {
  auto drafts = deriveDay({block(1, 0, 10).key("file:/a"), block(2, 10, 20).key("file:/a")},
                          {{alias(1), alias(2)}}, {{alias(1), alias(2)}});
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[1].assignments[0].boundaryReason, Reason::pinSplit);
}

TEST(TaskGroupsDerive, TitleJoinsStopAtSubstantialUnrelatedInterruptions) {
  const auto day = [](double middleMinutes, bool middleHasTitle) {
    std::vector<TaskGroupObservation> observations{
        block(1, 0, 10).key("repo:github.com/acme/web").title("payment retries design").stream(4),
        block(2, 10, 10 + middleMinutes).key("repo:github.com/acme/api").bundle("com.example.other"),
        block(3, 10 + middleMinutes, 20 + middleMinutes)
            .key("repo:github.com/acme/web")
            .title("payment retries review notes")
            .stream(4)
            .bundle("com.example.browser")};
    if (middleHasTitle) observations[1].windowTitle = "holiday spreadsheet totals";
    return deriveDay(observations);
  };
  EXPECT_EQ(day(10, true).size(), 3u);   // a 10-minute unrelated episode interrupts
  EXPECT_EQ(day(10, false).size(), 2u);  // one without content does not
  auto joined = day(10, false);
  EXPECT_EQ(joined[0].assignments[1].joinMethod, Method::titleOverlap);
}

TEST(TaskGroupsDerive, AnchorsNeedComparableScopesWhileIdentitiesDoNot) {
  auto anchors = deriveDay({block(1, 0, 10).title("ENG-142 design"), block(2, 10, 20).bundle("b").title("x"),
                            block(3, 20, 30).bundle("c").title("ENG-142 review")});
  EXPECT_EQ(anchors.size(), 3u);
  auto scoped = deriveDay({block(1, 0, 10).title("ENG-142 design").stream(1), block(2, 10, 20).bundle("b"),
                           block(3, 20, 30).bundle("c").title("ENG-142 review").stream(1)});
  ASSERT_EQ(scoped.size(), 2u);
  EXPECT_EQ(scoped[0].assignments[1].joinMethod, Method::taskAnchor);
}

TEST(TaskGroupsDerive, ShortEpisodesCoalesceIntoTheMoreSimilarNeighbour) {
  // A 90-second titled episode between two longer ones joins the previous
  // one on equal similarity.
  auto drafts = deriveDay({block(1, 0, 10).key("file:/a").title("alpha"),
                           block(2, 10, 11.5).key("file:/b").title("beta"),
                           block(3, 11.5, 21.5).key("file:/c").title("gamma")});
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0].assignments[1], (TaskGroupAssignment{2, 0, Method::coalesced, std::nullopt}));
  // ... and the next one when that shares its title.
  drafts = deriveDay({block(1, 0, 10).key("file:/a").title("alpha"),
                      block(2, 10, 11.5).key("file:/b").title("gamma"),
                      block(3, 11.5, 21.5).key("file:/c").title("gamma")});
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[1].assignments[0], (TaskGroupAssignment{2, 0, Method::coalesced, Reason::contentChange}));
  // A short episode of only a site never merges.
  drafts = deriveDay({block(1, 0, 10).key("file:/a").title("alpha"), block(2, 10, 11.5).site("example.com"),
                      block(3, 11.5, 21.5).key("file:/c").title("gamma")});
  EXPECT_EQ(drafts.size(), 3u);
}

TEST(TaskGroupsDerive, SpanCapAndScopeConflictCutEpisodes) {
  std::vector<TaskGroupObservation> day;
  for (int i = 0; i < 10; ++i) day.push_back(block(i + 1, i * 30, i * 30 + 30).key("file:/long"));
  auto drafts = deriveDay(day);
  ASSERT_EQ(drafts.size(), 2u);  // the second piece cannot rejoin: 5 h exceed the group cap
  EXPECT_EQ(drafts[1].assignments[0], (TaskGroupAssignment{9, 0, Method::contentKey, Reason::spanCap}));

  drafts = deriveDay({block(1, 0, 10).key("file:/a").stream(1), block(2, 10, 20).key("file:/a").stream(2)});
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[1].assignments[0].boundaryReason, Reason::scopeConflict);
}

TEST(TaskGroupsDerive, ProjectFeedersJoinOnlyBetweenTwoEpisodesOfOneGroup) {
  const auto feeder = [](std::int64_t id, double from, double to) {
    return block(id, from, to).key("repo:github.com/acme/web").bundle("com.example.terminal").stream(1);
  };
  auto drafts = deriveDay({block(1, 0, 10).key("file:/a").stream(1), feeder(2, 10, 20),
                           block(3, 20, 30).key("file:/a").stream(1)});
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].assignments[1].joinMethod, Method::projectFeeder);
  EXPECT_EQ(drafts[0].assignments[2].joinMethod, Method::exactIdentity);
  EXPECT_EQ(drafts[0].assignments[1].episodeIndex, 0);  // adjacent episodes of one group form one

  drafts = deriveDay({feeder(1, 0, 10), block(2, 10, 20).key("file:/a").stream(1)});
  EXPECT_EQ(drafts.size(), 2u);
}

TEST(TaskGroupsDerive, LongBlocksStandApartInsteadOfFailingTheDay) {
  TaskGroupObservation longBlock = block(2, 60, 60).key("file:/video");
  longBlock.end = longBlock.start + kStandard.spanCapMs + 1;
  std::vector<TaskGroupObservation> day{block(1, 0, 30).key("file:/a"), longBlock,
                                        block(3, 60 + 241, 60 + 250).key("file:/a")};
  auto derivation = TaskGroups::deriveKeepingLongBlocksApart(testing::kGroupingDay, day, {}, {}, kStandard);
  EXPECT_EQ(derivation.standaloneBlockIDs, std::vector<std::int64_t>{2});
  ASSERT_EQ(derivation.drafts.size(), 3u);
  EXPECT_EQ(derivation.drafts[1].assignments,
            (std::vector<TaskGroupAssignment>{{2, 0, Method::contentKey, Reason::spanCap}}));
  EXPECT_EQ(derivation.drafts[1].activeMs, kStandard.spanCapMs + 1);
  // Without long blocks it is exactly derive.
  day.erase(day.begin() + 1);
  EXPECT_EQ(TaskGroups::deriveKeepingLongBlocksApart(testing::kGroupingDay, day, {}, {}, kStandard).drafts,
            deriveDay(day));
  // A long first block starts the day.
  longBlock.start = testing::kGroupingDayStartMs;
  longBlock.end = longBlock.start + kStandard.spanCapMs * 2;
  derivation =
      TaskGroups::deriveKeepingLongBlocksApart(testing::kGroupingDay, {longBlock}, {}, {}, kStandard);
  EXPECT_EQ(derivation.drafts[0].assignments[0].boundaryReason, Reason::startOfDay);
}

}  // namespace
}  // namespace orlune
