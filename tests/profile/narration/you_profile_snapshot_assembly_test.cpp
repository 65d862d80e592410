#include "profile/narration/you_profile_snapshot_assembly.h"

#include <gtest/gtest.h>

#include "profile/claims/you_profile_chapter_facts_index.h"
#include "profile/narration/you_profile_chapter_copy_fixture.h"
#include "profile/narration/you_profile_recent_narrator.h"
#include "profile/narration/you_profile_sidebar_facts.h"

namespace orlune {
namespace {

using chapter_copy_testing::FakePlansMeasures;
using chapter_copy_testing::FakeToolLoopMeasures;
using chapter_copy_testing::FakeWorkOnMeasures;
using chapter_copy_testing::recurringObservation;

constexpr std::int64_t kAssemblyHour = 3'600'000;

// Claims for the focus and working-time sections, and no narration.
YouProfileAnalysis assemblyClaimsOnly() {
  YouProfileAnalysis analysis;
  for (const auto id : kAllYouProfileSectionIDs)
    analysis.sections.push_back({id, YouProfileEvidenceState::stillLearning, std::nullopt, {}});
  analysis.sections[0].primary = recurringObservation(
      "workingTime.dayStart", YouProfileSectionID::workingTime, YouProfileDayStart{9 * 60});
  analysis.sections[1].primary = recurringObservation("focus.timeInFocus", YouProfileSectionID::focus,
                                                      YouProfileTimeInFocus{2 * kAssemblyHour});
  analysis.readiness = {.targetWeeks = 5, .targetDays = 10, .observedWeeks = 1, .observedDays = 2};
  return analysis;
}

// A recent window the narrator words in two items.
void assemblyTwoItemNarration(YouProfileAnalysis& analysis) {
  analysis.recent.range = PeriodRange{"2026-03-02", "2026-03-15"};
  analysis.recent.scheduledWorkdays = 10;
  analysis.recent.observedWorkdays = 10;
  analysis.recent.meetingFreeMs = 20 * kAssemblyHour;
  analysis.recent.activeMeetingFreeMs = 15 * kAssemblyHour;
  analysis.recent.workModes = YouProfileAnalytics::ModeSummary{50 * kAssemblyHour, kAssemblyHour,
                                                               2 * kAssemblyHour, 6 * kAssemblyHour};
  analysis.recent.expectedMs = 100;
  analysis.recent.coveredMs = 70;
}

class YouProfileSnapshotAssemblyTest : public ::testing::Test {
 protected:
  YouProfileSharedCopy shared_;
  FakePlansMeasures plans_;
  FakeToolLoopMeasures tools_;
  FakeWorkOnMeasures workOn_;
  YouProfileSnapshotAssembler assembler_{shared_, plans_, tools_, workOn_};
  YouProfileArticleSections sections_{shared_, plans_, tools_, workOn_};
  Calendar calendar_ = Calendar::utc();
};

TEST_F(YouProfileSnapshotAssemblyTest, TheEvidenceRunsThroughTheDayBeforeToday) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"2024-03-01", "2024-02-29"},
                                                                  {"2023-03-01", "2023-02-28"},
                                                                  {"2025-01-01", "2024-12-31"},
                                                                  {"2024-06-15", "2024-06-14"}};
  for (const auto& [today, through] : cases) {
    EXPECT_EQ(YouProfileSnapshotAssembler::evidenceThroughDay(today), through) << today;
  }
}

TEST_F(YouProfileSnapshotAssemblyTest, TheEngineInputTakesTheLaterOfTwoRecordDaysWithOneKey) {
  YouProfileSourceSnapshot source;
  source.today = "2024-03-10";
  source.facts.incompatibleRowCount = 3;
  source.facts.invalidRowCount = 2;
  source.semanticState.schedule.evidenceCompatibleRevision = 7;
  source.streams.streamsByWeek = {{"2024-03-04", 4}};
  source.record.days.push_back(chapter_copy_testing::chapterDay("2024-03-04", kAssemblyHour));
  source.record.days.push_back(chapter_copy_testing::chapterDay("2024-03-05", kAssemblyHour));
  source.record.days.push_back(chapter_copy_testing::chapterDay("2024-03-04", 2 * kAssemblyHour));
  const YouProfileEngineInput input = YouProfileSnapshotAssembler::engineInput(source, calendar_);
  EXPECT_EQ(input.today, "2024-03-10");
  EXPECT_EQ(input.incompatibleRowCount, 3);
  EXPECT_EQ(input.invalidRowCount, 2);
  EXPECT_EQ(input.scheduleRevision, std::optional<std::int64_t>(7));
  EXPECT_EQ(input.streamsByWeek, source.streams.streamsByWeek);
  // The history, the record days and the tools are read in place, not copied.
  EXPECT_EQ(input.historyFacts, &source.facts.history);
  EXPECT_EQ(input.recordDays, &source.record.days);
  EXPECT_EQ(input.toolsSource, &source.tools);
  EXPECT_EQ(&input.toolsRead(), &source.tools);
  EXPECT_EQ(input.tools, YouProfileToolsSource());
  EXPECT_TRUE(input.chapterFacts.empty());
  EXPECT_TRUE(input.history.empty());
  const YouProfileChapterFactsIndex chapters = youProfileChapterFactsIndex(*input.recordDays);
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters.at("2024-03-04"), &source.record.days[2].facts);
  EXPECT_EQ(chapters.at("2024-03-04")->activeMs, 2 * kAssemblyHour);
  EXPECT_EQ(chapters.at("2024-03-05"), &source.record.days[1].facts);
}

TEST_F(YouProfileSnapshotAssemblyTest, WithoutNarrationOrClaimsTheSynthesisIsEmpty) {
  YouProfileSourceSnapshot source;
  source.today = "2024-03-01";
  const YouProfileSnapshot snapshot = assembler_.make(source, calendar_);
  EXPECT_EQ(snapshot.evidenceThroughDay, "2024-02-29");
  EXPECT_EQ(snapshot.synthesis, "");
  EXPECT_FALSE(snapshot.synthesisEvidence);
  EXPECT_TRUE(snapshot.synthesisMarks.empty());
  ASSERT_EQ(snapshot.sections.size(), 8u);
  EXPECT_EQ(snapshot.sections[1].title, "Focus");
  EXPECT_EQ(snapshot.sections[6].body,
            "No goal or focus hold is set, so there is nothing to compare with yet.");
  EXPECT_EQ(snapshot.semanticState, source.semanticState);
  // The same source gives the same page.
  EXPECT_EQ(assembler_.make(source, calendar_), snapshot);
}

TEST_F(YouProfileSnapshotAssemblyTest, WithoutNarrationTwoSectionClaimsJoinInSynthesisOrder) {
  YouProfileSourceSnapshot source;
  source.today = "2026-03-16";
  const YouProfileAnalysis analysis = assemblyClaimsOnly();
  const auto focus = sections_.render(*analysis.sections[1].primary, source.retention, std::nullopt);
  const auto working = sections_.render(*analysis.sections[0].primary, source.retention, std::nullopt);
  const YouProfileSnapshot snapshot = assembler_.assemble(source, analysis, calendar_);
  // Focus comes before working time in the synthesis, whatever the article order.
  EXPECT_EQ(snapshot.synthesis, focus.synthesisSentence + " " + working.synthesisSentence);
  std::vector<YouProfileSourcedContributors> contributors = focus.evidence.contributorSources();
  contributors.insert(contributors.end(), working.evidence.contributorSources().begin(),
                      working.evidence.contributorSources().end());
  EXPECT_EQ(snapshot.synthesisEvidence, focus.evidence.withContributors(contributors));
  EXPECT_EQ(snapshot.sections[0].body, working.body);
  EXPECT_EQ(snapshot.sections[0].state, YouProfileEvidenceState::supported);
  EXPECT_EQ(snapshot.readiness, YouProfileSidebarFacts(shared_).readiness(2, 10, 1, 5));
  EXPECT_EQ(snapshot.sidebar, YouProfileSidebarFacts(shared_).sidebar(source, analysis, calendar_));
}

TEST_F(YouProfileSnapshotAssemblyTest, ATwoItemNarrationTakesOneSectionClaimAndKeepsItsOwnEvidence) {
  YouProfileSourceSnapshot source;
  source.today = "2026-03-16";
  source.retention = RetentionPolicy::ninetyDays;
  YouProfileAnalysis analysis = assemblyClaimsOnly();
  assemblyTwoItemNarration(analysis);
  const auto narration = YouProfileRecentNarrator(shared_).narrate(analysis, source.retention);
  ASSERT_TRUE(narration);
  ASSERT_EQ(narration->sentences.size(), 2u);
  const auto focus = sections_.render(*analysis.sections[1].primary, source.retention, std::nullopt);

  const YouProfileSnapshot snapshot = assembler_.assemble(source, analysis, calendar_);
  EXPECT_EQ(snapshot.synthesis, narration->sentences[0].text + " " + narration->sentences[1].text + " " +
                                    focus.synthesisSentence);
  std::vector<YouProfileSourcedContributors> contributors = narration->evidence.contributorSources();
  contributors.insert(contributors.end(), focus.evidence.contributorSources().begin(),
                      focus.evidence.contributorSources().end());
  ASSERT_TRUE(snapshot.synthesisEvidence);
  EXPECT_EQ(*snapshot.synthesisEvidence, narration->evidence.withContributors(contributors));
  EXPECT_EQ(snapshot.synthesisEvidence->record(), narration->evidence.record());
  EXPECT_TRUE(snapshot.synthesisMarks.empty());
}

}  // namespace
}  // namespace orlune
