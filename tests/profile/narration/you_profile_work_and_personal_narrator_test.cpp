#include "profile/narration/you_profile_work_and_personal_narrator.h"

#include <gtest/gtest.h>

#include "you_profile_chapter_copy_fixture.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;

// A day with personal time in the given hours (ms per hour).
YouProfileRecordHistory::Day personalDay(const std::string& key, const std::map<int, std::int64_t>& hours,
                                         std::int64_t workMs = 0) {
  auto day = chapterDay(key, 4 * kChapterHour);
  auto& halves = day.facts.workClassByHalfHour;
  halves.personal.assign(48, 0);
  halves.work.assign(48, 0);
  for (const auto& [hour, ms] : hours) halves.personal[static_cast<std::size_t>(hour * 2)] = ms;
  halves.work[20] = workMs;
  return day;
}

TEST(YouProfileWorkAndPersonalNarrator, TimeOfDayNeedsThreeDaysAndEqualHalvesNameTheEarlierBucket) {
  const YouProfileSharedCopy shared;
  const YouProfileWorkAndPersonalNarrator narrator(shared);
  std::vector<YouProfileRecordHistory::Day> days = {personalDay("2024-03-04", {{8, kChapterHour}}),
                                                    personalDay("2024-03-05", {{19, kChapterHour}})};
  EXPECT_FALSE(narrator.timeOfDayText(days));
  days.push_back(personalDay("2024-03-06", {{8, kChapterHour}, {19, kChapterHour}}));
  // Exactly half in the morning and half in the evening.
  EXPECT_EQ(narrator.timeOfDayText(days), "Most personal time fell in the morning.");
  // 40 % evening, 40 % morning, 20 % midday.
  days.push_back(personalDay("2024-03-07", {{12, kChapterHour}}));
  EXPECT_EQ(narrator.timeOfDayText(days), "Most personal time fell in the morning and in the evening.");
  // Spread: no two buckets hold half.
  days.push_back(
      personalDay("2024-03-08", {{1, kChapterHour}, {15, 3 * kChapterHour}, {4, 2 * kChapterHour}}));
  EXPECT_EQ(narrator.timeOfDayText(days),
            "Personal time was spread through the day, with the most in the afternoon.");
}

TEST(YouProfileWorkAndPersonalNarrator, SplitLinesNeedTwoWeekendDaysAndCountUnreadableKeysAsWeekdays) {
  const YouProfileSharedCopy shared;
  const YouProfileWorkAndPersonalNarrator narrator(shared);
  std::vector<YouProfileRecordHistory::Day> days = {personalDay("2024-03-04", {{8, kChapterHour}}),
                                                    personalDay("2024-3-x5", {{8, kChapterHour}}),
                                                    personalDay("2024-03-09", {}, kChapterHour)};
  auto lines = narrator.splitLines(days, RetentionPolicy::forever, Calendar::utc());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].id, "record.workAndPersonal.split");
  EXPECT_EQ(lines[0].text, "About 1 hour a weekday was personal.");
  EXPECT_EQ(lines[0].evidence->record().observationCount, 2);
  EXPECT_EQ(lines[0].evidence->summary(),
            "Measured on 2 recorded days. Personal time is what your marks, each site's or app's category, "
            "and words "
            "like Taxes or Jobs in a title or folder call personal, named by category only.");

  days.push_back(personalDay("2024-03-10", {}, kChapterHour));
  lines = narrator.splitLines(days, RetentionPolicy::forever, Calendar::utc());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].id, "record.workAndPersonal.weekends");
  EXPECT_EQ(lines[1].text, "On weekends, none of your recorded time was personal.");
  EXPECT_EQ(lines[1].evidence->record().window, (PeriodRange{"2024-03-09", "2024-03-10"}));
}

TEST(YouProfileWorkAndPersonalNarrator, TimeOfDayLineCountsTheDaysWithPersonalTime) {
  const YouProfileSharedCopy shared;
  const YouProfileWorkAndPersonalNarrator narrator(shared);
  const std::vector<YouProfileRecordHistory::Day> days = {
      personalDay("2024-03-04", {{20, kChapterHour}}), personalDay("2024-03-05", {}, kChapterHour),
      personalDay("2024-03-06", {{21, kChapterHour}}), personalDay("2024-03-07", {{22, kChapterHour}})};
  const auto line = narrator.timeOfDayLine(days, RetentionPolicy::forever);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "Most personal time fell in the evening.");
  EXPECT_EQ(line->evidence->record().observationCount, 3);
  EXPECT_EQ(line->evidence->summary(),
            "Measured on 3 recorded days with personal time, by the hour it fell in.");
  EXPECT_FALSE(
      narrator.fortnightVariant({YouProfilePersonalTime{1}}, {YouProfileWindowMeasurement::DayStart{1}}));
}

}  // namespace
}  // namespace orlune
