#include "profile/narration/you_profile_plans_narrator.h"

#include <gtest/gtest.h>

#include "profile/narration/you_profile_plans_stream_tests.h"
#include "you_profile_chapter_copy_fixture.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;
using PlansTestMeasures = YouProfilePlansMeasures;

std::vector<std::string> planLineIds(const std::vector<YouProfileRecordLine>& lines) {
  std::vector<std::string> ids;
  for (const auto& line : lines) ids.push_back(line.id);
  return ids;
}

PlansTestMeasures::Block planBlock(std::string day, std::int64_t planned, std::int64_t onPlan) {
  PlansTestMeasures::Block block;
  block.day = std::move(day);
  block.fact.plannedMs = planned;
  block.fact.onPlanMs = onPlan;
  block.intendedStream = 7;
  return block;
}

YouProfileSourceSnapshot planSnapshot(int activeDays) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : chapterDayKeys(activeDays, false)) days.push_back(chapterDay(key, kChapterHour));
  days.push_back(chapterDay("2024-03-31", 0));  // stored but not active
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  snapshot.plans.streamNames = {{7, "Billing"}};
  return snapshot;
}

TEST(YouProfilePlansNarrator, RecordLinesAreGatedByActiveDaysAndPlansMaterial) {
  const YouProfileSharedCopy shared;
  FakePlansMeasures measures;
  measures.startedBefore = PlansTestMeasures::Progress{4, 5, chapterDayKeys(5, true)};
  const YouProfilePlansNarrator narrator(shared, measures);
  const Calendar calendar = Calendar::utc();

  // Four active days: nothing, whatever the data.
  YouProfileSourceSnapshot four = planSnapshot(4);
  four.plans.scheduleSetByPerson = true;
  EXPECT_TRUE(narrator.recordLines(four, calendar).empty());
  // Five active days but no goal, no block and a schedule the user never set.
  YouProfileSourceSnapshot five = planSnapshot(5);
  EXPECT_TRUE(narrator.recordLines(five, calendar).empty());
  // A focus goal opens the chapter, and the schedule line is built from its data.
  measures.focusGoal = PlansTestMeasures::Progress{2, 3, {"2024-03-05", "2024-03-06", "2024-03-05"}};
  five.plans.focusGoal = YouProfilePlansSource::Goal{1.5, "2024-03-04"};
  const auto lines = narrator.recordLines(five, calendar);
  EXPECT_EQ(planLineIds(lines),
            (std::vector<std::string>{"record.plansAndGoals.schedule", "record.plansAndGoals.goals"}));
  EXPECT_EQ(lines[1].text,
            "Since you set it, your focus goal of an hour and a half a day was met on 2 of 3 workdays.");
  // Goal days keep their duplicates in the count.
  EXPECT_EQ(lines[1].evidence->record().observationCount, 3);
  EXPECT_EQ(lines[1].evidence->record().window, (PeriodRange{"2024-03-05", "2024-03-06"}));
  EXPECT_EQ(lines[0].evidence->summary(),
            "Measured on 5 recorded workdays. A day starts at its first recorded activity.");
}

TEST(YouProfilePlansNarrator, TwoBlocksGiveNoPlannedLineAndNoChartButGoalsRemain) {
  const YouProfileSharedCopy shared;
  FakePlansMeasures measures;
  measures.blockList = {planBlock("2024-03-04", kChapterHour, kChapterHour),
                        planBlock("2024-03-05", kChapterHour, 0)};
  measures.entries = {
      {PlansTestMeasures::Label::stream(7), {{"2024-03-04", 2 * kChapterHour, kChapterHour}}, std::nullopt}};
  measures.meetingCap = PlansTestMeasures::Progress{1, 1, {"2024-03-04"}};
  const YouProfilePlansNarrator narrator(shared, measures);
  YouProfileSourceSnapshot snapshot = planSnapshot(6);
  snapshot.plans.meetingCap = YouProfilePlansSource::Goal{5, "2024-03-01"};
  EXPECT_EQ(planLineIds(narrator.recordLines(snapshot, Calendar::utc())),
            (std::vector<std::string>{"record.plansAndGoals.goals"}));
  EXPECT_FALSE(narrator.planVsRecordCopy(snapshot, Calendar::utc()));
}

TEST(YouProfilePlansNarrator, BlockLinesCountTheirOwnDays) {
  const YouProfileSharedCopy shared;
  FakePlansMeasures measures;
  PlansTestMeasures::Block planned = planBlock("2024-03-06", kChapterHour, kChapterHour);
  planned.planLabel = 3;  // a plan label wins over the intended stream
  measures.blockList = {planBlock("2024-03-04", kChapterHour, kChapterHour),
                        planBlock("2024-03-04", kChapterHour, kChapterHour / 2 - 1),
                        planBlock("2024-03-05", 0, 0), planned};
  measures.entries = {{PlansTestMeasures::Label::stream(7),
                       {{"2024-03-04", 3 * kChapterHour, kChapterHour}, {"2024-03-11", kChapterHour, 0}},
                       30 * kChapterMinute}};
  measures.kept = PlansTestMeasures::KeptCounts{2, 0, 2, 2, 0, 1, 0, 0, 1};
  measures.slips = PlansTestMeasures::Slips{2, {{YouProfilePlanReplacement::stream(7), 1}}};
  const YouProfilePlansNarrator narrator(shared, measures);
  const auto lines = narrator.recordLines(planSnapshot(5), Calendar::utc());
  ASSERT_EQ(planLineIds(lines), (std::vector<std::string>{"record.plansAndGoals.plannedAndRecorded",
                                                          "record.plansAndGoals.keptAndMissed",
                                                          "record.plansAndGoals.replacements"}));
  // Three stream blocks on two days over two weeks.
  EXPECT_EQ(lines[0].evidence->record().observationCount, 2);
  EXPECT_EQ(
      lines[0].evidence->summary(),
      "Measured on 3 planned blocks over 2 weeks. Time counts as recorded in a block when it went to the "
      "planned work during the block.");
  EXPECT_EQ(lines[0].text,
            "You planned about 2 hours for Billing a week and recorded about 30 minutes of it in those "
            "blocks, plus 15 minutes at other times.");
  EXPECT_EQ(lines[1].evidence->record().observationCount, 3);
  EXPECT_EQ(lines[1].evidence->summary(),
            "Measured on 4 planned blocks. A block counts as kept when at least half of it went to the "
            "planned work, "
            "and missed when less than a tenth did. Morning blocks start before noon.");
  // The slipped blocks lie on Mar 4 and Mar 5.
  EXPECT_EQ(lines[2].evidence->record().window, (PeriodRange{"2024-03-04", "2024-03-05"}));
  EXPECT_EQ(lines[2].evidence->record().observationCount, 2);
  EXPECT_EQ(lines[2].text, "Of 2 blocks that slipped, 1 went to Billing.");
}

std::vector<PlansTestMeasures::WeekTotals> planWeeks(const std::vector<std::string>& starts) {
  std::vector<PlansTestMeasures::WeekTotals> weeks;
  for (const auto& start : starts) weeks.push_back({start, 2 * kChapterHour, kChapterHour});
  return weeks;
}

TEST(YouProfilePlansNarrator, ChartShowsAbsentAndZeroWeeksApart) {
  const YouProfileSharedCopy shared;
  FakePlansMeasures measures;
  measures.blockList = {planBlock("2024-03-04", kChapterHour, 0), planBlock("2024-03-05", kChapterHour, 0),
                        planBlock("2024-03-18", kChapterHour, 0)};
  // Planned in weeks 1 and 3 of four; week 2 has activity, week 4 none.
  measures.entries = {{PlansTestMeasures::Label::unspecified(),
                       planWeeks({"2024-03-04", "2024-03-18", "2024-03-25"}), std::nullopt}};
  const YouProfilePlansNarrator narrator(shared, measures);
  std::vector<YouProfileRecordHistory::Day> days;
  for (const char* key : {"2024-03-04", "2024-03-05", "2024-03-12", "2024-03-19", "2024-03-20"}) {
    days.push_back(chapterDay(key, kChapterHour));
  }
  const auto chart = narrator.planVsRecordCopy(chapterSnapshot(days), Calendar::utc());
  ASSERT_TRUE(chart);
  using Week = YouProfilePlanVsRecordCopy::Week;
  EXPECT_EQ(chart->weeks, (std::vector<Week>{{"2024-03-04", 2 * kChapterHour, kChapterHour},
                                             {"2024-03-11", 0, 0},
                                             {"2024-03-18", 2 * kChapterHour, kChapterHour},
                                             {"2024-03-25", std::nullopt, std::nullopt}}));
  EXPECT_EQ(chart->label, "focus time");
  EXPECT_EQ(chart->earlierPeriodLabel, "Mar 4, 2024");
  EXPECT_EQ(chart->laterPeriodLabel, "Mar 25, 2024");
  EXPECT_EQ(chart->accessibilityLabel,
            "Planned and recorded time for focus time, by week, from the week of Mar 4, 2024 to the week of "
            "Mar 25, "
            "2024. You planned about 2 hours a week and recorded about 1 hour in those blocks.");
}

TEST(YouProfilePlansNarrator, ChartKeepsTheLastTwelveWeeksAndNeedsTwo) {
  const YouProfileSharedCopy shared;
  FakePlansMeasures measures;
  measures.blockList = {planBlock("2024-01-01", kChapterHour, 0), planBlock("2024-01-02", kChapterHour, 0),
                        planBlock("2024-04-08", kChapterHour, 0)};
  measures.entries = {
      {PlansTestMeasures::Label::stream(7), planWeeks({"2024-01-01", "2024-04-08"}), std::nullopt}};
  const YouProfilePlansNarrator narrator(shared, measures);
  std::vector<YouProfileRecordHistory::Day> days;
  for (const char* key : {"2024-01-01", "2024-01-02", "2024-01-03", "2024-04-08", "2024-04-09"}) {
    days.push_back(chapterDay(key, kChapterHour));
  }
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  snapshot.plans.streamNames = {{7, "Billing"}};
  const auto chart = narrator.planVsRecordCopy(snapshot, Calendar::utc());
  ASSERT_TRUE(chart);  // 15 weeks from Jan 1 to Apr 8
  ASSERT_EQ(chart->weeks.size(), 12u);
  EXPECT_EQ(chart->weeks.front().weekStart, "2024-01-22");
  EXPECT_FALSE(chart->weeks.front().plannedMs);
  EXPECT_EQ(chart->weeks.back().weekStart, "2024-04-08");
  EXPECT_EQ(chart->weeks.back().plannedMs, 2 * kChapterHour);
  EXPECT_EQ(chart->earlierPeriodLabel, "Jan 22, 2024");
  EXPECT_EQ(chart->label, "Billing");

  measures.entries = {{PlansTestMeasures::Label::stream(7), planWeeks({"2024-04-08"}), std::nullopt}};
  EXPECT_FALSE(narrator.planVsRecordCopy(snapshot, Calendar::utc()));
  measures.entries = {{PlansTestMeasures::Label::stream(7), {}, std::nullopt}};
  EXPECT_FALSE(narrator.planVsRecordCopy(snapshot, Calendar::utc()));
}

TEST(YouProfilePlansNarrator, StreamTestsNeedAnHourOnThreeDaysAndAName) {
  EXPECT_FALSE(hasHourOnThreeDays({{"a", 3'600'000}, {"b", 3'600'000}, {"c", 3'599'999}}));
  EXPECT_TRUE(hasHourOnThreeDays({{"a", 3'600'000}, {"b", 3'600'000}, {"c", 3'600'000}}));
  YouProfilePlansSource plans;
  plans.streamDayMs[4] = {{"a", 3'600'000}, {"b", 3'600'000}, {"c", 3'600'000}};
  EXPECT_FALSE(isEstablishedStream(4, plans));
  plans.streamNames[4] = "Docs";
  EXPECT_TRUE(isEstablishedStream(4, plans));
  plans.streamNames[5] = "Empty";
  EXPECT_FALSE(isEstablishedStream(5, plans));
}

TEST(YouProfilePlansNarrator, FortnightVariantNeedsTheSameKind) {
  const YouProfileSharedCopy shared;
  const FakePlansMeasures measures;
  const YouProfilePlansNarrator narrator(shared, measures);
  EXPECT_FALSE(narrator.fortnightVariant({YouProfilePlannedPart{0.8, std::nullopt}},
                                         {YouProfileWindowMeasurement::HalfOfDayHold{0.1, 0.2}}));
  EXPECT_FALSE(
      narrator.fortnightVariant({YouProfileDayStart{540}}, {YouProfileWindowMeasurement::PlannedPart{0.2}}));
}

}  // namespace
}  // namespace orlune
