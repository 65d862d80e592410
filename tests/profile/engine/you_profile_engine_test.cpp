#include "profile/engine/you_profile_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"

namespace orlune {
namespace {

namespace Engine = YouProfileEngine;
using YPAState = YouProfileAnalytics::CoverageState;

constexpr std::int64_t kEngineHour = 3'600'000;

std::string engineDayAfter(const std::string& day, int days) {
  return *you_profile_engine::addingDays(day, days, Calendar::utc());
}

YouProfileFact engineFact(const std::string& day, std::optional<std::int64_t> expectedMs = 8 * kEngineHour,
                          YPAState coverage = YPAState::covered,
                          std::optional<std::int64_t> recordedMs = 8 * kEngineHour) {
  YouProfileFact fact;
  fact.day = day;
  fact.derivationVersion = 7;
  fact.expectedMs = expectedMs;
  fact.coverageState = coverage;
  fact.coveredMs = coverage == YPAState::covered ? expectedMs : std::nullopt;
  fact.recordedMs = recordedMs;
  fact.workModes = YouProfileAnalytics::ModeSummary{kEngineHour, kEngineHour, 4 * kEngineHour, kEngineHour};
  return fact;
}

YouProfileFact engineGapDay(const std::string& day) {
  return engineFact(day, 8 * kEngineHour, YPAState::noCoverage, std::nullopt);
}

YouProfileObservation engineClaim(const std::string& id, YouProfileSectionID section, int relevance) {
  YouProfileObservation observation;
  observation.id = id;
  observation.section = section;
  observation.relevance = relevance;
  return observation;
}

TEST(YouProfileEngineTest, EmptyInputGivesEightStillLearningSections) {
  Engine::Input input;
  input.today = "2024-05-15";
  const auto analysis = Engine::analyze(input);
  ASSERT_EQ(analysis.sections.size(), 8u);
  for (std::size_t index = 0; index < 8; ++index) {
    EXPECT_EQ(analysis.sections[index].id, kAllYouProfileSectionIDs[index]);
    EXPECT_EQ(analysis.sections[index].state, YouProfileEvidenceState::stillLearning);
    EXPECT_FALSE(analysis.sections[index].primary.has_value());
    EXPECT_TRUE(analysis.sections[index].supporting.empty());
  }
  EXPECT_TRUE(analysis.observations.empty());
  EXPECT_TRUE(analysis.recordingGaps.empty());
  EXPECT_TRUE(analysis.recentSummaryFacts.empty());
  EXPECT_TRUE(analysis.typicalSummaryFacts.empty());
  EXPECT_EQ(analysis.latestCompletedWeek, "2024-05-06");
  EXPECT_EQ(analysis.section(YouProfileSectionID::plansAndGoals)->id, YouProfileSectionID::plansAndGoals);

  // With one incompatible stored row and still no facts: unavailable.
  input.incompatibleRowCount = 1;
  for (const auto& section : Engine::analyze(input).sections) {
    EXPECT_EQ(section.state, YouProfileEvidenceState::unavailable);
  }
  input.today = "not a day";
  EXPECT_FALSE(Engine::analyze(input).latestCompletedWeek.has_value());
}

TEST(YouProfileEngineTest, FallbackStateFollowsFactsRecentStateAndUnusableRows) {
  using S = YouProfileEvidenceState;
  const std::vector<YouProfileFact> none;
  const std::vector<YouProfileFact> some{engineFact("2024-05-13")};
  struct Case {
    const std::vector<YouProfileFact>* facts;
    S recent;
    int incompatible;
    int invalid;
    S expected;
  };
  const std::vector<Case> cases{
      {&none, S::supported, 0, 0, S::stillLearning}, {&none, S::supported, 1, 0, S::unavailable},
      {&none, S::noCoverage, 0, 1, S::unavailable},  {&some, S::supported, 0, 1, S::partial},
      {&some, S::supported, 0, 0, S::stillLearning}, {&some, S::stillLearning, 2, 0, S::partial},
      {&some, S::noCoverage, 3, 3, S::noCoverage},   {&some, S::noActivity, 0, 0, S::noActivity},
      {&some, S::unavailable, 0, 0, S::unavailable}, {&some, S::partial, 0, 0, S::partial},
  };
  for (const auto& c : cases) {
    Engine::Input input;
    input.incompatibleRowCount = c.incompatible;
    input.invalidRowCount = c.invalid;
    EXPECT_EQ(Engine::fallbackSectionState(*c.facts, c.recent, input), c.expected)
        << c.facts->size() << " facts, recent " << youProfileEvidenceStateText(c.recent);
  }
}

TEST(YouProfileEngineTest, SectionsRankTheirClaimsAndKeepThreeSupporting) {
  using Id = YouProfileSectionID;
  const std::vector<YouProfileObservation> observations{
      engineClaim("focus.e", Id::focus, 10),        engineClaim("focus.b", Id::focus, 50),
      engineClaim("working.a", Id::workingTime, 1), engineClaim("focus.d", Id::focus, 30),
      engineClaim("focus.a", Id::focus, 50),        engineClaim("focus.c", Id::focus, 40),
  };
  const auto sections = Engine::sectionModels(observations, YouProfileEvidenceState::partial);
  ASSERT_EQ(sections.size(), 8u);
  const auto& focus = sections[1];
  EXPECT_EQ(focus.state, YouProfileEvidenceState::supported);
  ASSERT_TRUE(focus.primary);
  EXPECT_EQ(focus.primary->id, "focus.a");  // equal relevance: ascending id
  ASSERT_EQ(focus.supporting.size(), 3u);
  EXPECT_EQ(focus.supporting[0].id, "focus.b");
  EXPECT_EQ(focus.supporting[1].id, "focus.c");
  EXPECT_EQ(focus.supporting[2].id, "focus.d");
  EXPECT_EQ(sections[0].primary->id, "working.a");
  EXPECT_EQ(sections[2].state, YouProfileEvidenceState::partial);
  EXPECT_FALSE(sections[2].primary.has_value());
}

TEST(YouProfileEngineTest, RecordingGapsAreRunsOfThreeScheduledUnrecordedDays) {
  // Two gap days: no gap. Friday, then the weekend (unscheduled), then
  // Monday and Tuesday: one run of four scheduled days.
  std::vector<YouProfileFact> facts{
      engineGapDay("2024-05-01"), engineGapDay("2024-05-02"), engineFact("2024-05-03"),
      engineGapDay("2024-05-10"), engineFact("2024-05-11", std::nullopt, YPAState::noCoverage, std::nullopt),
      engineFact("2024-05-12", 0, YPAState::noCoverage, std::nullopt), engineGapDay("2024-05-13"),
      engineGapDay("2024-05-14"), engineGapDay("2024-05-15"),
      // Recorded time ends a run even without coverage.
      engineFact("2024-05-16", 8 * kEngineHour, YPAState::noCoverage, 60'000),
      // A run reaching the last fact is still reported; input order does not matter.
      engineGapDay("2024-05-22"), engineGapDay("2024-05-20"), engineGapDay("2024-05-21")};
  const auto gaps = Engine::recordingGaps(facts);
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps[0], (YouProfileRecordingGap{PeriodRange{"2024-05-20", "2024-05-22"}, 3}));
  EXPECT_EQ(gaps[1], (YouProfileRecordingGap{PeriodRange{"2024-05-10", "2024-05-15"}, 4}));

  EXPECT_TRUE(Engine::recordingGaps({engineGapDay("2024-05-01"), engineGapDay("2024-05-02")}).empty());
}

TEST(YouProfileEngineTest, LatestCompletedWeekIsTheMondayBeforeThisWeeks) {
  const auto utc = Calendar::utc();
  EXPECT_EQ(Engine::latestCompletedWeekStart("2024-05-15", utc), "2024-05-06");
  EXPECT_EQ(Engine::latestCompletedWeekStart("2024-05-13", utc), "2024-05-06");
  EXPECT_EQ(Engine::latestCompletedWeekStart("2024-05-19", utc), "2024-05-06");
  EXPECT_EQ(Engine::latestCompletedWeekStart("2024-01-03", utc), "2023-12-25");
  EXPECT_FALSE(Engine::latestCompletedWeekStart("2024-5", utc).has_value());
}

// Twelve weeks of recorded weekdays whose active time rises twice.
Engine::Input engineRisingInput() {
  Engine::Input input;
  input.schedule = WorkingSchedule::defaultSchedule();
  const std::string first = "2024-01-01";
  for (int index = 0; index < 84; ++index) {
    const auto day = engineDayAfter(first, index);
    const bool weekend = index % 7 >= 5;
    auto fact = engineFact(day, weekend ? std::nullopt : std::optional<std::int64_t>(8 * kEngineHour));
    if (weekend) continue;
    input.facts.push_back(fact);
    const int week = index / 7;
    YouProfileClaimChapterFacts chapter;
    chapter.activeMs = (week < 3 ? 4 : week < 9 ? 6 : 8) * kEngineHour;
    chapter.firstActivityMinute = 540;
    chapter.workClassByHalfHour.work.assign(48, 0);
    chapter.workClassByHalfHour.personal.assign(48, 0);
    chapter.workClassByHalfHour.unclassified.assign(48, 0);
    chapter.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
    input.chapterFacts[day] = chapter;
  }
  input.history = input.facts;
  input.today = engineDayAfter(first, 84);
  return input;
}

TEST(YouProfileEngineTest, AnalysisCarriesTheWeeklyTrendAndSortsEveryClaimIntoSections) {
  const auto input = engineRisingInput();
  const auto analysis = Engine::analyze(input);
  EXPECT_EQ(analysis.latestCompletedWeek, "2024-03-18");
  EXPECT_TRUE(analysis.recordingGaps.empty());
  ASSERT_EQ(analysis.sections.size(), 8u);

  const auto changing = analysis.section(YouProfileSectionID::whatIsChanging);
  ASSERT_TRUE(changing && changing->primary);
  EXPECT_EQ(changing->primary->id, "changing.activeTime.higher");
  EXPECT_EQ(changing->state, YouProfileEvidenceState::supported);

  // Every primary and supporting claim comes from the one list, and every
  // section without claims carries the fallback state.
  const auto fallback = Engine::fallbackSectionState(input.facts, analysis.recent.state, input);
  for (const auto& section : analysis.sections) {
    if (!section.primary) {
      EXPECT_EQ(section.state, fallback);
      continue;
    }
    EXPECT_NE(std::find(analysis.observations.begin(), analysis.observations.end(), *section.primary),
              analysis.observations.end());
    for (const auto& claim : section.supporting) {
      EXPECT_EQ(claim.section, section.id);
      EXPECT_LE(claim.relevance, section.primary->relevance);
    }
  }
  // The recent window's facts are the last fourteen days' (ten weekdays).
  EXPECT_EQ(analysis.recentSummaryFacts.size(), 10u);
  EXPECT_FALSE(analysis.typicalSummaryFacts.empty());
  EXPECT_EQ(Engine::analyze(input), analysis);
}

// The analysis that takes its input's chapter material, as the page's load
// does, reads it in every claim, the weekly trend's first among them.
TEST(YouProfileEngineTest, AnalysisTakingItsInputEqualsTheAnalysisOfACopy) {
  const auto input = engineRisingInput();
  const auto copied = Engine::analyze(input);
  ASSERT_TRUE(copied.section(YouProfileSectionID::whatIsChanging)->primary);
  auto taken = input;
  EXPECT_EQ(Engine::analyze(std::move(taken)), copied);
}

// The analysis reading its history and chapter material in place (record
// days, as the page's load gives them, and the history's facts) equals the
// analysis of copies of them; of two record days with one key the later one
// counts, whatever the earlier one held.
TEST(YouProfileEngineTest, AnalysisReadingRecordDaysInPlaceEqualsTheAnalysisOfCopies) {
  const auto input = engineRisingInput();
  const auto copied = Engine::analyze(input);
  ASSERT_TRUE(copied.section(YouProfileSectionID::whatIsChanging)->primary);

  struct Case {
    std::string name;
    bool shadowedEarlierDays = false;
  };
  for (const Case& item : {Case{"one day a key", false}, Case{"an earlier day of each key", true}}) {
    std::vector<YouProfileRecordHistory::Day> days;
    for (const auto& [day, chapter] : input.chapterFacts) {
      if (item.shadowedEarlierDays) {
        YouProfileClaimChapterFacts other = chapter;
        other.activeMs = 1;
        other.firstActivityMinute = 1'000;
        days.push_back({day, other});
      }
    }
    for (const auto& [day, chapter] : input.chapterFacts) days.push_back({day, chapter});
    auto inPlace = input;
    inPlace.chapterFacts.clear();
    inPlace.recordDays = &days;
    inPlace.history.clear();
    inPlace.historyFacts = &input.history;
    EXPECT_EQ(Engine::analyze(inPlace), copied) << item.name;
  }
}

}  // namespace
}  // namespace orlune
