#include "profile/narration/you_profile_sidebar_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlune {
namespace {

YouProfileFact sidebarTestFact(std::string day, std::optional<std::int64_t> expected,
                               std::optional<std::int64_t> recorded) {
  YouProfileFact fact;
  fact.day = std::move(day);
  fact.expectedMs = expected;
  fact.recordedMs = recorded;
  return fact;
}

YouProfileRecordingGap sidebarTestGap(std::string start, std::string end) {
  return YouProfileRecordingGap{PeriodRange{std::move(start), std::move(end)}, 3};
}

class YouProfileSidebarFactsTest : public ::testing::Test {
 protected:
  YouProfileSharedCopy shared_;
  YouProfileSidebarFacts facts_{shared_};
  Calendar calendar_ = Calendar::utc();
};

TEST_F(YouProfileSidebarFactsTest, EvidencePeriodFollowsTheFactsAndTheirQueryState) {
  YouProfileSourceSnapshot source;
  YouProfileAnalysis analysis;
  source.facts.state = YouProfileFactQueryState::allUnavailable;
  YouProfileSidebarFact fact = facts_.evidencePeriod(source, analysis);
  EXPECT_EQ(fact.title, "Evidence period");
  EXPECT_EQ(fact.value, "Still learning");
  EXPECT_EQ(fact.state, YouProfileEvidenceState::unavailable);
  source.facts.state = YouProfileFactQueryState::empty;
  EXPECT_EQ(facts_.evidencePeriod(source, analysis).state, YouProfileEvidenceState::stillLearning);

  source.facts.facts = {sidebarTestFact("2026-03-09", 1, 1), sidebarTestFact("2026-02-02", 1, 1)};
  source.facts.state = YouProfileFactQueryState::mixed;
  fact = facts_.evidencePeriod(source, analysis);
  EXPECT_EQ(fact.value, "Feb 2, 2026 \u2013 Mar 9, 2026");
  EXPECT_EQ(fact.state, YouProfileEvidenceState::partial);
  EXPECT_EQ(fact.detail, std::nullopt);
  source.facts.state = YouProfileFactQueryState::complete;
  EXPECT_EQ(facts_.evidencePeriod(source, analysis).state, YouProfileEvidenceState::supported);
}

TEST_F(YouProfileSidebarFactsTest, RecordingGapsNameTwoStretchesAndCountTheRest) {
  const std::vector<YouProfileRecordingGapContext> contexts = {
      {PeriodRange{"2026-03-02", "2026-03-04"}, {"Offsite"}},
      {PeriodRange{"2026-01-05", "2026-01-07"}, {"Leave", "Travel"}},
  };
  std::vector<YouProfileRecordingGap> gaps = {sidebarTestGap("2026-03-02", "2026-03-04")};
  EXPECT_EQ(facts_.evidencePeriodDetail({}, contexts), std::nullopt);
  EXPECT_EQ(facts_.evidencePeriodDetail(gaps, contexts),
            "Not recording Mar 2\u20134 \u00b7 Calendar: Offsite");
  gaps.push_back(sidebarTestGap("2026-02-16", "2026-02-18"));
  EXPECT_EQ(facts_.evidencePeriodDetail(gaps, contexts),
            "Not recording Mar 2\u20134 \u00b7 Calendar: Offsite and Feb 16\u201318");
  gaps.push_back(sidebarTestGap("2026-01-05", "2026-01-07"));
  EXPECT_EQ(facts_.evidencePeriodDetail(gaps, contexts),
            "Not recording Mar 2\u20134 \u00b7 Calendar: Offsite, Feb 16\u201318 and 1 more stretch");
  gaps.push_back(sidebarTestGap("2025-12-01", "2025-12-02"));
  gaps.push_back(sidebarTestGap("2025-11-03", "2025-11-04"));
  EXPECT_EQ(facts_.evidencePeriodDetail(gaps, contexts),
            "Not recording Mar 2\u20134 \u00b7 Calendar: Offsite, Feb 16\u201318 and 3 more stretches");
  // A context of another range is not used; two titles are joined.
  EXPECT_EQ(facts_.gapStretchText(PeriodRange{"2026-03-02", "2026-03-05"}, contexts), "Mar 2\u20135");
  EXPECT_EQ(facts_.gapStretchText(PeriodRange{"2026-01-05", "2026-01-07"}, contexts),
            "Jan 5\u20137 \u00b7 Calendar: Leave, Travel");
}

TEST_F(YouProfileSidebarFactsTest, ObservedWorkdaysCountFactsWithExpectedAndRecordedTime) {
  YouProfileSourceSnapshot source;  // the default schedule: Monday to Friday
  YouProfileRecentSummary recent;
  EXPECT_EQ(facts_.observedCoverage(source, recent, calendar_).value, "Still learning");

  recent.range = PeriodRange{"2026-03-02", "2026-03-15"};  // ten scheduled workdays
  recent.state = YouProfileEvidenceState::supported;
  recent.coveredMs = 95;
  recent.expectedMs = 100;
  source.facts.facts = {sidebarTestFact("2026-03-02", 1, 1), sidebarTestFact("2026-03-13", 1, 1),
                        sidebarTestFact("2026-03-04", 1, std::nullopt), sidebarTestFact("2026-03-16", 1, 1),
                        sidebarTestFact("2026-03-05", 0, 1)};
  YouProfileSidebarFact fact = facts_.observedCoverage(source, recent, calendar_);
  EXPECT_EQ(fact.title, "Observed workdays");
  EXPECT_EQ(fact.value, "2 of 10");
  EXPECT_EQ(fact.detail, "Nearly all of your scheduled time was recorded.");
  EXPECT_EQ(fact.state, YouProfileEvidenceState::supported);

  recent.state = YouProfileEvidenceState::noCoverage;
  fact = facts_.observedCoverage(source, recent, calendar_);
  EXPECT_EQ(fact.value, "No capture coverage");
  EXPECT_EQ(fact.detail, "0 of 10 scheduled workdays");
  recent.state = YouProfileEvidenceState::unavailable;
  fact = facts_.observedCoverage(source, recent, calendar_);
  EXPECT_EQ(fact.value, "Unavailable");
  EXPECT_EQ(fact.detail, "The current schedule cannot use these facts");
}

TEST_F(YouProfileSidebarFactsTest, WorkingScheduleSaysWhoSetItAndWhenItIsUnreadable) {
  YouProfileSourceSnapshot source;
  source.semanticState.schedule = WorkingScheduleState::defaultState();
  YouProfileSidebarFact fact = facts_.workingSchedule(source);
  EXPECT_EQ(fact.title, "Normal schedule");
  EXPECT_FALSE(fact.value.empty());
  EXPECT_EQ(fact.value, shared_.scheduleTexts().summaryText(WorkingSchedule::defaultSchedule()));
  EXPECT_EQ(fact.scheduleGroups, WorkingSchedule::defaultSchedule().displayGroups());
  EXPECT_EQ(fact.detail, std::nullopt);
  EXPECT_EQ(fact.state, YouProfileEvidenceState::supported);

  source.semanticState.schedule.source = WorkingScheduleState::Source::userDefined;
  EXPECT_EQ(facts_.workingSchedule(source).detail, std::nullopt);  // the same hours as the default
  source.semanticState.schedule.schedule.ranges[ISOWeekday::monday] = WorkingTimeRange{8 * 60, 16 * 60};
  EXPECT_EQ(facts_.workingSchedule(source).detail, "Set by you");

  source.semanticState.schedule = WorkingScheduleState::fallbackState();
  fact = facts_.workingSchedule(source);
  EXPECT_EQ(fact.detail, "Default shown; stored schedule is unreadable");
  EXPECT_EQ(fact.state, YouProfileEvidenceState::unavailable);
}

TEST_F(YouProfileSidebarFactsTest, MeetingFreeTimeIsDailyWhenWorkdaysWereObserved) {
  YouProfileAnalysis analysis;
  analysis.recent.state = YouProfileEvidenceState::noCoverage;
  EXPECT_EQ(facts_.meetingFreeTime(analysis).value, "No capture coverage");
  analysis.recent.state = YouProfileEvidenceState::stillLearning;
  EXPECT_EQ(facts_.meetingFreeTime(analysis).value, "Still learning");

  analysis.recent.state = YouProfileEvidenceState::supported;
  analysis.recent.meetingFreeMs = 10 * 3'600'000;
  analysis.recent.observedWorkdays = 5;
  YouProfileSidebarFact fact = facts_.meetingFreeTime(analysis);
  EXPECT_EQ(fact.value, "About 2 hours a day in the last two weeks");
  EXPECT_EQ(fact.detail, "Not enough earlier weeks to compare yet");
  analysis.recent.observedWorkdays = 0;
  EXPECT_EQ(facts_.meetingFreeTime(analysis).value, "About 10 hours in the last two weeks");
  analysis.recent.weightedMeetingFreePerWorkdayMs = 90 * 60'000;
  analysis.typical = YouProfileTypicalSummary{};
  analysis.typical->perWorkday.meetingFreeMs = 3 * 3'600'000;
  fact = facts_.meetingFreeTime(analysis);
  EXPECT_EQ(fact.value, "About an hour and a half a day in the last two weeks");
  EXPECT_EQ(fact.detail, "About 3 hours a day in a typical week");
}

TEST_F(YouProfileSidebarFactsTest, ReliableFocusPrefersTheWholeEvidenceWindow) {
  YouProfileAnalysis analysis;
  YouProfileSidebarFact fact = facts_.reliableFocus(analysis);
  EXPECT_EQ(fact.value, "Still learning");
  EXPECT_EQ(fact.detail, "Needs more recorded weeks");
  analysis.recentReliableFocus = YouProfileReliableFocus{9 * 60, 11 * 60, 0, 0};
  fact = facts_.reliableFocus(analysis);
  EXPECT_EQ(fact.state, YouProfileEvidenceState::supported);
  EXPECT_EQ(fact.value, shared_.scheduleTexts().timeRangeText(9 * 60, 11 * 60));
  EXPECT_EQ(fact.detail, "So far, over the last two weeks · Long stretches of focus");
  analysis.reliableFocus = YouProfileReliableFocus{14 * 60, 16 * 60, 0, 0};
  fact = facts_.reliableFocus(analysis);
  EXPECT_EQ(fact.value, shared_.scheduleTexts().timeRangeText(14 * 60, 16 * 60));
  EXPECT_EQ(fact.detail, "Long stretches of focus");
}

TEST_F(YouProfileSidebarFactsTest, CollaboratorsNeedTwoMeetingsInTwoWeeksAndShowThreeNames) {
  YouProfileSourceSnapshot source;
  const auto person = [](std::string name, std::int64_t meetings, std::int64_t weeks) {
    YouProfileCollaboratorEvidence evidence;
    evidence.displayName = std::move(name);
    evidence.detectedMeetingCount = meetings;
    evidence.detectedWeekCount = weeks;
    return evidence;
  };
  source.namedEvidence.collaborators = {person("Ada", 5, 1), person("Grace", 2, 2), person("Linus", 4, 3),
                                        person("Ken", 3, 2), person("Barbara", 9, 9)};
  struct Case {
    bool revoked, people, calendar;
    std::string value;
    std::optional<std::string> detail;
    YouProfileEvidenceState state;
  };
  const std::vector<Case> cases = {
      {true, true, true, "Unavailable", "Calendar access not granted", YouProfileEvidenceState::unavailable},
      {false, false, true, "Unavailable", "People insights are off", YouProfileEvidenceState::unavailable},
      {false, false, false, "Unavailable", "Calendar is off", YouProfileEvidenceState::unavailable},
      {false, true, true, "Grace, Linus, Ken", "Calendar + People + observed meetings",
       YouProfileEvidenceState::supported},
  };
  for (const Case& c : cases) {
    source.namedEvidence.calendarAccessRevoked = c.revoked;
    source.namedEvidence.peopleAvailable = c.people;
    source.namedEvidence.calendarAvailable = c.calendar;
    const YouProfileSidebarFact fact = facts_.frequentCollaborators(source);
    EXPECT_EQ(fact.value, c.value);
    EXPECT_EQ(fact.detail, c.detail);
    EXPECT_EQ(fact.state, c.state);
  }
  source.namedEvidence.collaborators = {person("Ada", 5, 1)};
  const YouProfileSidebarFact learning = facts_.frequentCollaborators(source);
  EXPECT_EQ(learning.value, "Still learning");
  EXPECT_EQ(learning.detail, "Needs meetings recorded over several weeks");
  EXPECT_EQ(facts_.collaboratorNamesText({}), "");
}

TEST_F(YouProfileSidebarFactsTest, ReadinessSaysHowFarTheHistoryIsFromRecurringPatterns) {
  struct Case {
    int days, targetDays, weeks, targetWeeks;
    std::string title, value;
  };
  const std::vector<Case> cases = {
      {9, 10, 2, 2, "Toward recurring patterns", "9 of 10 observed workdays across 2 weeks"},
      {12, 10, 1, 2, "Toward recurring patterns", "1 of 2 weeks observed"},
      {10, 10, 3, 2, "Recurring patterns evaluated", "3 weeks of observed history"},
      {10, 10, 1, 1, "Recurring patterns evaluated", "1 week of observed history"},
  };
  for (const Case& c : cases) {
    const YouProfileReadinessCopy copy = facts_.readiness(c.days, c.targetDays, c.weeks, c.targetWeeks);
    EXPECT_EQ(copy.title, c.title);
    EXPECT_EQ(copy.value, c.value);
    EXPECT_EQ(copy.observedDays, c.days);
    EXPECT_EQ(copy.targetWeeks, c.targetWeeks);
  }
  EXPECT_EQ(facts_.readiness(10, 10, 3, 2).detail,
            "A claim is marked Recurring once it has held across independent weeks; the rest describe the "
            "last two weeks.");
  EXPECT_EQ(facts_.readiness(1, 10, 1, 2).detail,
            "What you see so far describes the last two weeks. A claim becomes Recurring once it has held "
            "across independent weeks.");
}

}  // namespace
}  // namespace orlune
