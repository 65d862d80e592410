#include "profile/narration/you_profile_work_on_narrator.h"

#include <gtest/gtest.h>

#include "you_profile_chapter_copy_fixture.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;

YouProfileEvidenceCopy workOnEvidence() {
  return YouProfileEvidenceCopy::make(YouProfileSourceRecord{}, {}, "Mar 4, 2024 \u2013 Mar 8, 2024",
                                      "summary");
}

TEST(YouProfileWorkOnNarrator, ClaimUsesTheSentenceAsBodyAndSynthesis) {
  const YouProfileSharedCopy shared;
  const FakeWorkOnMeasures measures;
  const YouProfileWorkOnNarrator narrator(shared, measures);
  const auto rendered = narrator.claim({YouProfileWorkOnFinding::Streams{1.4}}, "work.streams", false,
                                       workOnEvidence(), std::nullopt);
  EXPECT_EQ(rendered.id, "work.streams");
  EXPECT_EQ(rendered.body, "You tend to work on 1 stream a week.");
  EXPECT_EQ(rendered.synthesisSentence, rendered.body);
  EXPECT_TRUE(rendered.bullets.empty());
  EXPECT_TRUE(rendered.marks.empty());
  EXPECT_FALSE(rendered.trend);
  EXPECT_EQ(rendered.evidence, workOnEvidence());
  EXPECT_EQ(narrator.evidenceSummary(true),
            "This counts the different streams you worked on in each recorded week.");
  EXPECT_EQ(narrator.evidenceSummary(false),
            "This adds up the hours you spent on this kind of work in each recorded week.");
  EXPECT_FALSE(narrator.fortnightVariant({YouProfileWindowMeasurement::PersonalTime{5}}));
}

TEST(YouProfileWorkOnNarrator, RecordLinesRunOverTheActiveDays) {
  const YouProfileSharedCopy shared;
  FakeWorkOnMeasures measures;
  const YouProfileWorkOnNarrator narrator(shared, measures);
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : chapterDayKeys(10, true)) days.push_back(chapterDay(key, 5 * kChapterHour));
  days.push_back(chapterDay("2024-03-30", 0));
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  snapshot.streams.streamsByWeek = {{"2024-03-04", 1}, {"2024-03-11", 2}};

  // No named stream and no work item: the streams-a-week line stands alone.
  auto lines = narrator.recordLines(snapshot, Calendar::utc());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].id, "record.work.streams");
  EXPECT_EQ(lines[0].text, "You worked on about 2 streams a week.");
  EXPECT_EQ(lines[0].evidence->summary(),
            "Measured on 10 recorded days over 2 weeks. A stream is named once it took at least an hour on 3 "
            "recorded days.");
  EXPECT_EQ(lines[0].evidence->record().window, (PeriodRange{"2024-03-04", "2024-03-15"}));
  EXPECT_TRUE(lines[0].marks.empty());

  measures.kinds = {{WorkType::designing, 4 * kChapterHour}};
  measures.items = {1, 0, {1, 1, 2, 2}, {}};
  lines = narrator.recordLines(snapshot, Calendar::utc());
  std::vector<std::string> ids;
  for (const auto& line : lines) ids.push_back(line.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"record.work.kinds", "record.work.streams", "record.work.items",
                                           "record.work.issueStay"}));
  EXPECT_EQ(lines[0].text, "You spent about 2 hours a week designing.");
  EXPECT_EQ(lines[2].text, "You touched 1 issue a week.");
  EXPECT_EQ(lines[3].text, "Half of the issues stayed in your work for 1 to 2 days.");
  EXPECT_EQ(lines[3].evidence->record().observationCount, 10);
}

TEST(YouProfileWorkOnNarrator, WeeklyItemCountIsAtLeastOneOnceThereIsAny) {
  EXPECT_EQ(YouProfileWorkOnNarrator::weeklyItemCount(1, 10), 1);
  EXPECT_EQ(YouProfileWorkOnNarrator::weeklyItemCount(25, 10), 3);
  EXPECT_FALSE(YouProfileWorkOnNarrator::weeklyItemCount(0, 10));
}

}  // namespace
}  // namespace orlune
