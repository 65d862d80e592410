#include "profile/claims/you_profile_plans.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/claims/you_profile_plan_label_source.h"

namespace orlune {
namespace {

namespace YP = YouProfilePlans;
using PlansKind = YouProfilePlanReplacement::Kind;
constexpr std::int64_t kPlansHour = 3'600'000;

// A block of `planned` ms at `startMinute` with `onPlan` ms on plan.
YP::PlannedBlock plansBlock(std::int64_t startMinute, std::int64_t planned, std::int64_t onPlan) {
  YP::PlannedBlock block;
  block.startMinute = startMinute;
  block.plannedMs = planned;
  block.onPlanMs = onPlan;
  return block;
}

YP::Block plansChapterBlock(const std::string& day, const std::string& week, YP::PlannedBlock fact) {
  return YP::Block{day, week, fact, std::nullopt, std::nullopt, std::nullopt};
}

YouProfileRecordHistory::Day plansHistoryDay(const std::string& day, std::vector<YP::PlannedBlock> planned) {
  YouProfileRecordHistory::Day entry;
  entry.day = day;
  entry.facts.activeMs = kPlansHour;
  entry.facts.plannedBlocks = std::move(planned);
  return entry;
}

TEST(YouProfilePlansTest, BlockRulesAtTheirBoundaries) {
  struct RuleCase {
    std::int64_t planned;
    std::int64_t onPlan;
    bool kept, partly, missed, slipped;
  };
  const std::vector<RuleCase> cases = {
      {1000, 500, true, false, false, false},  // exactly half is kept
      {1000, 499, false, true, false, true},   // just under half
      {1000, 100, false, true, false, true},   // exactly a tenth is partly kept
      {1000, 99, false, false, true, true},    // 0.099 is missed
      {0, 0, false, false, true, true},        // not planned
      {-5, 10, false, false, true, true},     {1, 1, true, false, false, false},
  };
  for (const auto& item : cases) {
    const auto block = plansBlock(600, item.planned, item.onPlan);
    EXPECT_EQ(YP::isKept(block), item.kept) << item.planned << "/" << item.onPlan;
    EXPECT_EQ(YP::isPartlyKept(block), item.partly) << item.planned << "/" << item.onPlan;
    EXPECT_EQ(YP::isMissed(block), item.missed) << item.planned << "/" << item.onPlan;
    EXPECT_EQ(YP::isSlipped(block), item.slipped) << item.planned << "/" << item.onPlan;
  }
  EXPECT_TRUE(YP::isMorning(plansBlock(719, 1, 0)));
  EXPECT_FALSE(YP::isMorning(plansBlock(720, 1, 0)));
}

TEST(YouProfilePlansTest, BlocksSkipUnplannedButKeepTheirNumbering) {
  YouProfileRecordHistory history;
  history.days = {plansHistoryDay("2024-01-03", {plansBlock(540, 0, 0), plansBlock(600, kPlansHour, 0),
                                                 plansBlock(800, kPlansHour, kPlansHour)}),
                  plansHistoryDay("not-a-day", {plansBlock(540, kPlansHour, 0)}),  // no week
                  plansHistoryDay("2024-01-08", {plansBlock(540, kPlansHour, 0)})};
  YouProfilePlansSource plans;
  plans.blockStreams["2024-01-03"][0] = {1, 2, 3};
  plans.blockStreams["2024-01-03"][2] = {11, std::nullopt, 13};
  const auto blocks = YP::blocks(history, plans, Calendar::utc());
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0], plansChapterBlock("2024-01-03", "2024-01-01", plansBlock(600, kPlansHour, 0)));
  EXPECT_EQ(blocks[1].intendedStream, 11);
  EXPECT_EQ(blocks[1].largestElsewhere, std::nullopt);
  EXPECT_EQ(blocks[1].planLabel, 13);
  EXPECT_EQ(blocks[2].day, "2024-01-08");
  EXPECT_EQ(blocks[2].weekStart, "2024-01-08");
  EXPECT_EQ(blocks[2].intendedStream, std::nullopt);
}

TEST(YouProfilePlansTest, KeptCountsNeedThreeBlocksAndSplitTheDay) {
  const std::vector<YP::Block> two = {plansChapterBlock("2024-01-01", "2024-01-01", plansBlock(540, 100, 50)),
                                      plansChapterBlock("2024-01-01", "2024-01-01", plansBlock(780, 100, 5))};
  EXPECT_EQ(YP::keptCounts(two), std::nullopt);
  auto three = two;
  three.push_back(plansChapterBlock("2024-01-02", "2024-01-01", plansBlock(719, 100, 20)));
  three.push_back(plansChapterBlock("2024-01-02", "2024-01-01", plansBlock(720, 100, 90)));
  const auto counts = YP::keptCounts(three);
  ASSERT_TRUE(counts);
  EXPECT_EQ(*counts, (YP::KeptCounts{2, 1, 1, 1, 1, 0, 1, 0, 1}));
}

TEST(YouProfilePlansTest, ReplacementTakesTheMostTimeAndTiesGoToTheEarlierCandidate) {
  struct ReplacementCase {
    const char* name;
    void (*fill)(YP::PlannedBlock&);
    std::optional<std::int64_t> stream;
    std::optional<YP::Replacement> expected;
  };
  const std::vector<ReplacementCase> cases = {
      {"nothing", [](YP::PlannedBlock&) {}, 7, std::nullopt},
      {"tie other meeting and nothing",
       [](YP::PlannedBlock& b) {
         b.otherMeetingMs = 600'000;
         b.nothingRecordedMs = 600'000;
       },
       std::nullopt, YP::Replacement::of(PlansKind::otherMeeting)},
      {"stream elsewhere",
       [](YP::PlannedBlock& b) {
         b.otherWorkMs = 900'000;
         b.messagingMs = 600'000;
       },
       42, YP::Replacement::stream(42)},
      {"no stream",
       [](YP::PlannedBlock& b) {
         b.otherWorkMs = 900'000;
         b.messagingMs = 600'000;
       },
       std::nullopt, YP::Replacement::of(PlansKind::otherWork)},
      {"later strictly larger",
       [](YP::PlannedBlock& b) {
         b.meetingRanOverMs = 100;
         b.personalMs = 101;
       },
       std::nullopt, YP::Replacement::of(PlansKind::personal)},
      {"negative parts ignored",
       [](YP::PlannedBlock& b) {
         b.meetingRanOverMs = -5;
         b.nothingRecordedMs = 1;
       },
       std::nullopt, YP::Replacement::of(PlansKind::nothingRecorded)},
  };
  for (const auto& item : cases) {
    auto block = plansBlock(540, kPlansHour, 0);
    item.fill(block);
    EXPECT_EQ(YP::replacement(block, item.stream), item.expected) << item.name;
  }
}

YouProfilePlansSource plansWithStream(std::int64_t id, int hourDays) {
  YouProfilePlansSource plans;
  plans.streamNames[id] = "Stream " + std::to_string(id);
  for (int day = 1; day <= hourDays; ++day)
    plans.streamDayMs[id]["2024-01-0" + std::to_string(day)] = kPlansHour;
  plans.streamDayMs[id]["2024-01-09"] = kPlansHour - 1;
  return plans;
}

YP::Block slippedBlock(void (*fill)(YP::PlannedBlock&), std::optional<std::int64_t> stream = std::nullopt) {
  auto block = plansChapterBlock("2024-01-02", "2024-01-01", plansBlock(540, kPlansHour, 0));
  fill(block.fact);
  block.largestElsewhere = stream;
  return block;
}

void fillMessaging(YP::PlannedBlock& b) { b.messagingMs = 1000; }
void fillRanOver(YP::PlannedBlock& b) { b.meetingRanOverMs = 1000; }
void fillOtherWork(YP::PlannedBlock& b) { b.otherWorkMs = 1000; }
void fillNothing(YP::PlannedBlock&) {}

TEST(YouProfilePlansTest, ReplacementsCountSlippedBlocksAndOrderTies) {
  const YouProfilePlansSource none;
  // One slipped block is too few; a kept block is not slipped.
  auto kept = slippedBlock(fillMessaging);
  kept.fact.onPlanMs = kPlansHour;
  EXPECT_EQ(YP::replacements({slippedBlock(fillMessaging), kept}, none), std::nullopt);
  // Two slipped blocks without anything filling them.
  EXPECT_EQ(YP::replacements({slippedBlock(fillNothing), slippedBlock(fillNothing)}, none), std::nullopt);
  // One of two has no replacement: still two slipped, one counted.
  EXPECT_EQ(YP::replacements({slippedBlock(fillNothing), slippedBlock(fillMessaging)}, none),
            (YP::ReplacementTally{2, {{YP::Replacement::of(PlansKind::messaging), 1}}}));
  // Equal counts: meeting ran over before messaging.
  EXPECT_EQ(
      YP::replacements({slippedBlock(fillMessaging), slippedBlock(fillRanOver), slippedBlock(fillMessaging),
                        slippedBlock(fillRanOver), slippedBlock(fillOtherWork)},
                       none),
      (YP::ReplacementTally{5,
                            {{YP::Replacement::of(PlansKind::meetingRanOver), 2},
                             {YP::Replacement::of(PlansKind::messaging), 2},
                             {YP::Replacement::of(PlansKind::otherWork), 1}}}));
  // Streams need three days of an hour; equal counts go by ascending id.
  auto plans = plansWithStream(9, 3);
  plans.streamNames[4] = "Four";
  plans.streamDayMs[4] = plansWithStream(4, 3).streamDayMs[4];
  plans.streamNames[5] = "Five";
  plans.streamDayMs[5] = plansWithStream(5, 2).streamDayMs[5];
  EXPECT_EQ(YP::replacements({slippedBlock(fillOtherWork, 9), slippedBlock(fillOtherWork, 4),
                              slippedBlock(fillOtherWork, 5), slippedBlock(fillOtherWork, 77)},
                             plans),
            (YP::ReplacementTally{4,
                                  {{YP::Replacement::of(PlansKind::otherWork), 2},
                                   {YP::Replacement::stream(4), 1},
                                   {YP::Replacement::stream(9), 1}}}));
}

TEST(YouProfilePlansTest, EstablishedStreamNeedsANameAndThreeHourDays) {
  EXPECT_TRUE(YP::isEstablishedStream(3, plansWithStream(3, 3)));
  EXPECT_FALSE(YP::isEstablishedStream(3, plansWithStream(3, 2)));
  auto unnamed = plansWithStream(3, 4);
  unnamed.streamNames.clear();
  EXPECT_FALSE(YP::isEstablishedStream(3, unnamed));
  auto noDays = plansWithStream(3, 0);
  noDays.streamDayMs.clear();
  EXPECT_FALSE(YP::isEstablishedStream(3, noDays));
}

TEST(YouProfilePlansTest, PlannedAndRecordedLabelsWeeksAndOrder) {
  auto plans = plansWithStream(3, 3);  // days 2024-01-01 … 03 and 09 (under an hour)
  plans.planLabelNames = {{7, "Deep work"}};
  auto labelled = [](const std::string& day, const std::string& week, std::int64_t planned,
                     std::int64_t onPlan, std::optional<std::int64_t> stream,
                     std::optional<std::int64_t> label) {
    auto block = plansChapterBlock(day, week, plansBlock(540, planned, onPlan));
    block.intendedStream = stream;
    block.planLabel = label;
    return block;
  };
  const std::vector<YP::Block> blocks = {
      labelled("2024-01-02", "2024-01-01", kPlansHour, 600'000, 3, 7),  // plan label wins over stream
      labelled("2024-01-09", "2024-01-08", kPlansHour, 0, 3, std::nullopt),
      labelled("2024-01-03", "2024-01-01", kPlansHour, 1'200'000, std::nullopt, std::nullopt),
      labelled("2024-01-03", "2024-01-01", 5 * kPlansHour, 0, std::nullopt, 8),  // unnamed label
      labelled("2024-01-04", "2024-01-01", kPlansHour, 0, 99, std::nullopt),     // not established
  };
  const auto entries = YP::plannedAndRecorded(blocks, plans, Calendar::utc());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (YP::PlannedAndRecorded{
                            YP::Label::plan(7), {{"2024-01-01", kPlansHour, 600'000}}, std::nullopt}));
  // Recorded on the stream in its week (2024-01-08): 1 h − 1 ms, nothing in blocks.
  EXPECT_EQ(entries[1],
            (YP::PlannedAndRecorded{YP::Label::stream(3), {{"2024-01-08", kPlansHour, 0}}, kPlansHour - 1}));
  EXPECT_EQ(entries[2],
            (YP::PlannedAndRecorded{
                YP::Label::unspecified(), {{"2024-01-01", kPlansHour, 1'200'000}}, std::nullopt}));

  // Larger planned totals come first; weeks ascend.
  const std::vector<YP::Block> bigger = {
      labelled("2024-01-09", "2024-01-08", kPlansHour, 0, std::nullopt, std::nullopt),
      labelled("2024-01-02", "2024-01-01", kPlansHour, 0, std::nullopt, std::nullopt),
      labelled("2024-01-02", "2024-01-01", kPlansHour, 0, std::nullopt, 7),
  };
  const auto ordered = YP::plannedAndRecorded(bigger, plans, Calendar::utc());
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[0].label, YP::Label::unspecified());
  EXPECT_EQ(ordered[0].weeks.size(), 2u);
  EXPECT_EQ(ordered[0].weeks[0].weekStart, "2024-01-01");
}

TEST(YouProfilePlansTest, PlannedAndRecordedTiesAndClampedOtherTime) {
  auto plans = plansWithStream(3, 3);
  plans.planLabelNames = {{7, "Seven"}};
  auto block = [](std::optional<std::int64_t> stream, std::optional<std::int64_t> label,
                  std::int64_t onPlan) {
    auto b = plansChapterBlock("2024-01-02", "2024-01-01", plansBlock(540, kPlansHour, onPlan));
    b.intendedStream = stream;
    b.planLabel = label;
    return b;
  };
  const auto entries =
      YP::plannedAndRecorded({block(std::nullopt, std::nullopt, 0), block(3, std::nullopt, 4 * kPlansHour),
                              block(std::nullopt, 7, 0)},
                             plans, Calendar::utc());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].label, YP::Label::plan(7));
  EXPECT_EQ(entries[1].label, YP::Label::stream(3));
  EXPECT_EQ(entries[1].otherTimeMs, 0);  // 3 h recorded against 4 h in blocks: clamped, not negative
  EXPECT_EQ(entries[2].label, YP::Label::unspecified());
}

TEST(YouProfilePlansTest, PlanLabelSourceKeepsLabelledBlocksOnly) {
  YouProfilePlansSource plans;
  plans.blockStreams["2024-01-02"] = {{0, {1, std::nullopt, 7}}, {2, {std::nullopt, 4, std::nullopt}}};
  plans.blockStreams["2024-01-03"] = {{1, {1, 2, std::nullopt}}};
  plans.planLabelNames = {{7, "Seven"}, {8, "Eight"}};
  const auto source = YouProfilePlanLabelSource::fromPlans(plans);
  EXPECT_EQ(source.blockLabels,
            (std::map<std::string, std::map<int, std::int64_t>>{{"2024-01-02", {{0, 7}}}}));
  EXPECT_EQ(source.names, plans.planLabelNames);
  EXPECT_EQ(YouProfilePlanLabelSource::fromPlans({}), YouProfilePlanLabelSource{});
}

}  // namespace
}  // namespace orlune
