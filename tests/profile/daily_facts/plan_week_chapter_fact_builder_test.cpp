#include "profile/daily_facts/plan_week_chapter_fact_builder.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

constexpr std::int64_t kPlanWeekFactMinute = 60'000;
// 2024-03-04 00:00 UTC.
constexpr std::int64_t kPlanWeekFactDayStart = 1'709'510'400'000;

std::int64_t planWeekFactAt(std::int64_t hour, std::int64_t minute = 0) {
  return kPlanWeekFactDayStart + (hour * 60 + minute) * kPlanWeekFactMinute;
}

PlanDayActivity planWeekFactActivity(std::int64_t start, std::int64_t end, std::string workType,
                                     std::optional<std::int64_t> streamID = std::nullopt,
                                     WorkClass workClass = WorkClass::work) {
  PlanDayActivity activity;
  activity.segment.start = start;
  activity.segment.end = end;
  activity.segment.workType = std::move(workType);
  activity.segment.category = "Development";
  activity.segment.streamID = streamID;
  activity.segment.workClass = workClass;
  activity.block.appName = "Editor";
  activity.block.bundleID = "com.editor";
  return activity;
}

// A 10:00–12:00 block for stream 7 on a day with a meeting that ran over
// into it, an unobserved quarter hour, on-plan and other work, chatting and
// personal time.
PlanDayEvidence planWeekFactEvidence() {
  PlanDayEvidence evidence;
  evidence.windowStart = kPlanWeekFactDayStart;
  evidence.windowEnd = planWeekFactAt(24);
  evidence.activities = {
      planWeekFactActivity(planWeekFactAt(10, 15), planWeekFactAt(10, 45), "Coding", 7),
      planWeekFactActivity(planWeekFactAt(10, 45), planWeekFactAt(11, 0), "Chatting"),
      planWeekFactActivity(planWeekFactAt(11, 0), planWeekFactAt(11, 20), "Coding", 9),
      planWeekFactActivity(planWeekFactAt(11, 20), planWeekFactAt(11, 30), "Browsing", std::nullopt,
                           WorkClass::personal),
      // Recorded while recording was off: cut away.
      planWeekFactActivity(planWeekFactAt(11, 30), planWeekFactAt(11, 45), "Coding", 7),
  };
  evidence.unobserved = {{planWeekFactAt(11, 30), planWeekFactAt(11, 45)}};
  evidence.meetings = {{planWeekFactAt(9, 30), planWeekFactAt(10, 10)},
                       {planWeekFactAt(9, 50), planWeekFactAt(10, 15)}};
  return evidence;
}

TEST(PlanWeekChapterFactBuilderTest, SplitsTheBlocksTimeOverTheDaysEvidence) {
  PlanLabelledBlock block;
  block.start = planWeekFactAt(10);
  block.end = planWeekFactAt(12);
  block.labelID = 3;
  block.match.streamID = 7;
  const PlannedBlockFact fact = PlanWeekChapterFactBuilder().fact(block, planWeekFactEvidence());
  const PlannedBlockFact expected{600,
                                  120 * kPlanWeekFactMinute,
                                  30 * kPlanWeekFactMinute,  // coding on stream 7
                                  15 * kPlanWeekFactMinute,  // the merged meeting that began at 9:30
                                  0,
                                  15 * kPlanWeekFactMinute,  // chatting
                                  10 * kPlanWeekFactMinute,  // personal
                                  20 * kPlanWeekFactMinute,  // stream 9
                                  30 * kPlanWeekFactMinute};
  EXPECT_EQ(fact, expected);
}

TEST(PlanWeekChapterFactBuilderTest, AgreesWithTheDaysChapterFacts) {
  const PlanDayEvidence evidence = planWeekFactEvidence();
  struct Case {
    const char* name;
    PlanLabelledBlock block;
  };
  const std::vector<Case> cases = {
      {"stream",
       {planWeekFactAt(10), planWeekFactAt(12), 7, std::nullopt, {std::nullopt, std::nullopt, 7, false}}},
      {"work type",
       {planWeekFactAt(10, 30), planWeekFactAt(11, 30), std::nullopt, 4, {WorkType::coding, {}, {}, false}}},
      {"missing stream", {planWeekFactAt(9), planWeekFactAt(11), std::nullopt, 5, {{}, {}, {}, true}}},
      {"any work", {planWeekFactAt(11), planWeekFactAt(13), std::nullopt, 6, {}}},
  };
  for (const auto& c : cases) {
    YouProfileChapterFactBuilder::Input input;
    input.dayStart = evidence.windowStart;
    input.dayEnd = evidence.windowEnd;
    for (const auto& a : evidence.activities)
      input.activities.push_back(PlanWeekChapterFactBuilder::chapterActivity(a));
    for (const auto& [start, end] : evidence.unobserved) input.unobserved.push_back({start, end});
    for (const auto& [start, end] : evidence.meetings) input.detectedMeetings.push_back({start, end});
    input.plannedBlocks = {{{c.block.start, c.block.end},
                            c.block.intendedStreamID,
                            c.block.labelID,
                            {c.block.match.workType, c.block.match.category, c.block.match.streamID,
                             c.block.match.streamMissing}}};
    const auto day = YouProfileChapterFactBuilder::build(input).first;
    ASSERT_EQ(day.plannedBlocks.size(), 1u) << c.name;
    const auto& d = day.plannedBlocks[0];
    const PlannedBlockFact expected{d.startMinute,      d.plannedMs,      d.onPlanMs,
                                    d.meetingRanOverMs, d.otherMeetingMs, d.messagingMs,
                                    d.personalMs,       d.otherWorkMs,    d.nothingRecordedMs};
    EXPECT_EQ(PlanWeekChapterFactBuilder().fact(c.block, evidence), expected) << c.name;
  }
}

TEST(PlanWeekChapterFactBuilderTest, ActivitiesCarryTheSegmentsWorkAndTool) {
  auto piece = planWeekFactActivity(planWeekFactAt(9), planWeekFactAt(10), "Coding", 7);
  piece.segment.workType.reset();
  const auto activity = PlanWeekChapterFactBuilder::chapterActivity(piece);
  EXPECT_EQ(activity.interval, (YouProfileAnalytics::Interval{planWeekFactAt(9), planWeekFactAt(10)}));
  EXPECT_EQ(activity.workType, "Unclassified");
  EXPECT_EQ(activity.workClass, WorkClass::work);
  EXPECT_EQ(activity.streamID, 7);
  EXPECT_EQ(activity.category, "Development");
  EXPECT_EQ(activity.tool,
            YouProfileChapterFactBuilder::toolIdentity("com.editor", "Editor", std::nullopt, std::nullopt));
  EXPECT_FALSE(activity.workItem);
}

}  // namespace
}  // namespace orlune
