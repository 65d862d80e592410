#include "profile/narration/you_profile_recent_narrator.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

constexpr std::int64_t kNarratorHour = 3'600'000;

YouProfileAnalysis narratorAnalysis() {
  YouProfileAnalysis analysis;
  analysis.recent.range = PeriodRange{"2026-03-02", "2026-03-15"};
  analysis.recent.scheduledWorkdays = 10;
  analysis.recent.observedWorkdays = 10;
  return analysis;
}

std::vector<std::string> narratorTexts(const std::optional<YouProfileRecentNarration>& narration) {
  std::vector<std::string> texts;
  if (narration) {
    for (const auto& sentence : narration->sentences) texts.push_back(sentence.text);
  }
  return texts;
}

class YouProfileRecentNarratorTest : public ::testing::Test {
 protected:
  YouProfileSharedCopy shared_;
  YouProfileRecentNarrator narrator_{shared_};
};

TEST_F(YouProfileRecentNarratorTest, TheFirstSentenceWordsMeetingFreeOrOffScheduleTime) {
  YouProfileAnalysis analysis = narratorAnalysis();
  analysis.recent.range.reset();
  EXPECT_FALSE(narrator_.narrate(analysis, RetentionPolicy::forever));

  analysis = narratorAnalysis();
  EXPECT_FALSE(narrator_.narrate(analysis, RetentionPolicy::forever));  // no meeting-free, no off-schedule

  analysis.recent.meetingFreeMs = 0;
  EXPECT_EQ(
      narratorTexts(narrator_.narrate(analysis, RetentionPolicy::forever)),
      (std::vector<std::string>{"In the last two weeks, you had about less than a minute without meetings. "
                                "No activity was recorded in that time."}));

  analysis.recent.offScheduleMs = 2 * kNarratorHour;
  analysis.recent.observedWorkdays = 1;
  EXPECT_EQ(
      narratorTexts(narrator_.narrate(analysis, RetentionPolicy::forever)),
      (std::vector<std::string>{"In the last two weeks, none of your recorded work fell inside your normal "
                                "hours. About 2 hours of it fell outside them, on 1 workday."}));

  struct Case {
    int observed;
    std::int64_t activeMs;
    std::string text;
  };
  const std::vector<Case> cases = {
      {10, 29'999,
       "In the last two weeks, you had about 2 hours without meetings. No activity was recorded in that "
       "time."},
      {10, 30'000,
       "In the last two weeks, you had about 2 hours without meetings. You were active for about 1 minute of "
       "it."},
      {1, 0,
       "In the last two weeks, you had about 2 hours without meetings on the 1 workday that was recorded. No "
       "activity was recorded in that time."},
      {4, 0,
       "In the last two weeks, you had about 2 hours without meetings over 4 recorded workdays. No activity "
       "was "
       "recorded in that time."},
  };
  for (const Case& c : cases) {
    analysis = narratorAnalysis();
    analysis.recent.meetingFreeMs = 2 * kNarratorHour;
    analysis.recent.observedWorkdays = c.observed;
    analysis.recent.activeMeetingFreeMs = c.activeMs;
    EXPECT_EQ(narratorTexts(narrator_.narrate(analysis, RetentionPolicy::forever)),
              (std::vector<std::string>{c.text}));
  }
}

TEST_F(YouProfileRecentNarratorTest, LeadingModesBreakTiesByRawValueAndMeetingsNeverLeadFreeTime) {
  EXPECT_EQ(narrator_.leadingFreeTimeMode(0, 5, 5)->mode, YouProfileRecentNarrator::Mode::creating);
  EXPECT_EQ(narrator_.leadingFreeTimeMode(5, 0, 5)->mode, YouProfileRecentNarrator::Mode::messaging);
  EXPECT_FALSE(narrator_.leadingFreeTimeMode(0, 0, 0));
  EXPECT_EQ(narrator_.leadingMode(100, 5, 5, 5)->mode, YouProfileRecentNarrator::Mode::meetings);
  EXPECT_EQ(narrator_.leadingMode(0, 1, 2, 3)->sentenceName, "reading and research");
}

TEST_F(YouProfileRecentNarratorTest, TheModeSentenceComparesWithATypicalWeekWhenThereIsOne) {
  YouProfileAnalysis analysis = narratorAnalysis();
  analysis.recent.meetingFreeMs = 20 * kNarratorHour;
  analysis.recent.activeMeetingFreeMs = 15 * kNarratorHour;
  analysis.recent.workModes = YouProfileAnalytics::ModeSummary{50 * kNarratorHour, kNarratorHour,
                                                               2 * kNarratorHour, 6 * kNarratorHour};
  analysis.recent.expectedMs = 100;
  analysis.recent.coveredMs = 70;
  auto narration = narrator_.narrate(analysis, RetentionPolicy::ninetyDays);
  ASSERT_TRUE(narration);
  ASSERT_EQ(narration->sentences.size(), 2u);
  EXPECT_EQ(
      narration->sentences[1],
      (YouProfileTieredSentence{"Reading and research took the most of your active free time, about 6 hours.",
                                YouProfileClaimTier::recent}));
  EXPECT_EQ(narration->evidence.record().tier, YouProfileClaimTier::recent);
  EXPECT_EQ(narration->evidence.record().tierRationale,
            "The last two weeks only, not compared with earlier weeks");
  EXPECT_EQ(narration->evidence.record().observationCount, 14);
  EXPECT_EQ(narration->evidence.summary(),
            "Measured over the last two weeks only. Most of your scheduled time was recorded.");
  EXPECT_EQ(narration->evidence.periodLabel(), "Mar 2, 2026 \u2013 Mar 15, 2026");

  analysis.typical = YouProfileTypicalSummary{};
  analysis.typical->range = PeriodRange{"2026-01-05", "2026-03-01"};
  analysis.typical->eligibleWeeks = 6;
  analysis.typical->perWorkday.workModes = YouProfileAnalytics::ModeSummary{0, 0, 3 * kNarratorHour, 0};
  narration = narrator_.narrate(analysis, RetentionPolicy::ninetyDays);
  EXPECT_EQ(
      narration->sentences[1],
      (YouProfileTieredSentence{
          "Lately, reading and research took the most of your active free time; in a typical week, creating "
          "does.",
          YouProfileClaimTier::recurring}));
  EXPECT_EQ(
      narration->evidence.summary(),
      "Measured over the last two weeks and compared with 6 earlier weeks. Most of your scheduled time was "
      "recorded.");
  EXPECT_EQ(narration->evidence.record().tenure, (YouProfileClaimTenure{"2026-01-05", "2026-03-01", 6}));
  ASSERT_EQ(narration->evidence.contributorSources().size(), 1u);
  EXPECT_EQ(narration->evidence.contributorSources()[0].contributors.arms.size(), 2u);

  analysis.typical->perWorkday.workModes = YouProfileAnalytics::ModeSummary{0, 0, 0, kNarratorHour};
  narration = narrator_.narrate(analysis, RetentionPolicy::ninetyDays);
  EXPECT_EQ(narration->sentences[1].text,
            "Reading and research took the most of your active free time: about 35 minutes a day lately, and "
            "about 1 hour a day in a typical week.");
}

TEST_F(YouProfileRecentNarratorTest, EarlyNarrationWordsTheDaysRecordedSoFar) {
  EXPECT_FALSE(narrator_.narrateEarly(std::nullopt, RetentionPolicy::forever));
  YouProfileEarlyActivitySummary early;
  early.range = PeriodRange{"2026-03-06", "2026-03-06"};
  early.activeDayCount = 1;
  early.totalActiveMs = 5 * kNarratorHour;
  early.deepWorkMs = 40 * 60'000;
  early.focusRunCount = 1;
  auto narration = narrator_.narrateEarly(early, RetentionPolicy::forever);
  EXPECT_EQ(
      narratorTexts(narration),
      (std::vector<std::string>{"On your last recorded day, you were active for about 5 hours.",
                                "That included about 40 minutes of deep work, in 1 long stretch of focus."}));
  EXPECT_EQ(narration->evidence.summary(),
            "Measured on your last recorded day. It isn't compared with your schedule yet.");

  early.activeDayCount = 4;
  early.focusRunCount = 3;
  early.workModes.meetingsMs = 9 * kNarratorHour;
  narration = narrator_.narrateEarly(early, RetentionPolicy::forever);
  EXPECT_EQ(narratorTexts(narration)[1], "Meetings took the most of that time, about 9 hours.");
  EXPECT_EQ(narration->evidence.record().tierRationale,
            "These 4 finalized days only, not compared with earlier weeks");
}

TEST_F(YouProfileRecentNarratorTest, TheSynthesisTopsUpWithSectionSentencesInItsOwnOrder) {
  std::map<YouProfileSectionID, YouProfileRenderedObservation> primaries;
  const auto rendered = [](std::string sentence) {
    YouProfileRenderedObservation observation{.id = "x",
                                              .body = "",
                                              .synthesisSentence = std::move(sentence),
                                              .bullets = {},
                                              .evidence = YouProfileEvidenceCopy::make({}, {}, "", ""),
                                              .variant = {},
                                              .trend = {},
                                              .marks = {}};
    return observation;
  };
  primaries.emplace(YouProfileSectionID::workingTime, rendered("Working."));
  primaries.emplace(YouProfileSectionID::toolsAndFlow, rendered("Tools."));
  primaries.emplace(YouProfileSectionID::plansAndGoals, rendered("Plans."));
  EXPECT_EQ(narrator_.synthesisText(std::nullopt, primaries), "Tools. Working.");

  YouProfileAnalysis analysis = narratorAnalysis();
  analysis.recent.meetingFreeMs = 2 * kNarratorHour;
  analysis.recent.activeMeetingFreeMs = kNarratorHour;
  analysis.recent.activeRecordedMs = kNarratorHour;
  analysis.recent.workModes = YouProfileAnalytics::ModeSummary{0, 0, kNarratorHour, 0};
  const auto narration = narrator_.narrate(analysis, RetentionPolicy::forever);
  EXPECT_EQ(narrator_.synthesisText(narration, primaries),
            "In the last two weeks, you had about 2 hours without meetings. You were active for about 1 hour "
            "of it. "
            "Creating took the most of your active free time, about 1 hour. Tools.");
}

}  // namespace
}  // namespace orlune
