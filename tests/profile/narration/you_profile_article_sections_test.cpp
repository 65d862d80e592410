#include "profile/narration/you_profile_article_sections.h"

#include <gtest/gtest.h>

#include "profile/narration/you_profile_chapter_copy_fixture.h"
#include "profile/narration/you_profile_claim_copy.h"

namespace orlune {
namespace {

using chapter_copy_testing::FakePlansMeasures;
using chapter_copy_testing::FakeToolLoopMeasures;
using chapter_copy_testing::FakeWorkOnMeasures;
using chapter_copy_testing::recurringObservation;

constexpr std::int64_t kArticleSectionsTestHour = 3'600'000;

YouProfileRecordLine articleSectionsLine(int index) {
  return {"record.test." + std::to_string(index), "Line " + std::to_string(index), std::nullopt, {}};
}

YouProfileRecordHistory articleSectionsHistory(const std::vector<std::string>& days) {
  YouProfileRecordHistory history;
  for (const auto& day : days)
    history.days.push_back(chapter_copy_testing::chapterDay(day, kArticleSectionsTestHour));
  return history;
}

class YouProfileArticleSectionsTest : public ::testing::Test {
 protected:
  const YouProfileArticleSection& sectionOf(const YouProfileArticleSections::Built& built,
                                            YouProfileSectionID id) {
    for (const auto& section : built.sections) {
      if (section.id == id) return section;
    }
    ADD_FAILURE() << "no section";
    return built.sections.front();
  }

  YouProfileSharedCopy shared_;
  FakePlansMeasures plans_;
  FakeToolLoopMeasures tools_;
  FakeWorkOnMeasures workOn_;
  YouProfileArticleSections sections_{shared_, plans_, tools_, workOn_};
  Calendar calendar_ = Calendar::utc();
};

TEST_F(YouProfileArticleSectionsTest, WithoutModelsEverySectionIsStillLearningWithItsEmptyText) {
  YouProfileSourceSnapshot source;
  const auto built = sections_.build(source, YouProfileAnalysis{}, calendar_);
  const std::vector<std::pair<YouProfileSectionID, std::string>> expected = {
      {YouProfileSectionID::workingTime, "Your working time"},
      {YouProfileSectionID::focus, "Focus"},
      {YouProfileSectionID::whatYouWorkOn, "What you work on"},
      {YouProfileSectionID::toolsAndFlow, "Tools and flow"},
      {YouProfileSectionID::collaborationAndMeetings, "Collaboration and meetings"},
      {YouProfileSectionID::workAndPersonal, "Work and personal"},
      {YouProfileSectionID::plansAndGoals, "Plans and goals"},
      {YouProfileSectionID::whatIsChanging, "What is changing"}};
  ASSERT_EQ(built.sections.size(), 8u);
  EXPECT_TRUE(built.primaries.empty());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& section = built.sections[i];
    EXPECT_EQ(section.id, expected[i].first);
    EXPECT_EQ(section.title, expected[i].second);
    EXPECT_EQ(section.state, YouProfileEvidenceState::stillLearning);
    EXPECT_FALSE(section.body.empty());
    EXPECT_FALSE(section.recordHeading);
    EXPECT_FALSE(section.weekStrip);
    EXPECT_FALSE(section.recommendation);
  }
  EXPECT_EQ(
      built.sections[1].body,
      "Your recorded days don't show a focus pattern yet. This section fills in as more days are recorded.");
  EXPECT_EQ(built.sections[6].body, "No goal or focus hold is set, so there is nothing to compare with yet.");

  source.currentIntents.push_back(
      {"goal:deep-work", "t", YouIntentKind::goal, "Deep work", std::nullopt, std::nullopt, false});
  EXPECT_EQ(
      sectionOf(sections_.build(source, YouProfileAnalysis{}, calendar_), YouProfileSectionID::plansAndGoals)
          .body,
      "Your recorded days don't show how your plans went yet. This section fills in as more days are "
      "recorded.");
}

TEST_F(YouProfileArticleSectionsTest, ASectionWithoutAClaimKeepsItsStateButIsNeverSupported) {
  const std::string noCoverage =
      "Nothing was recorded on your workdays in the last two weeks, so there is nothing to describe here "
      "yet.";
  struct Case {
    YouProfileEvidenceState model;
    YouProfileEvidenceState shown;
  };
  for (const Case& c : {Case{YouProfileEvidenceState::noCoverage, YouProfileEvidenceState::noCoverage},
                        Case{YouProfileEvidenceState::partial, YouProfileEvidenceState::partial},
                        Case{YouProfileEvidenceState::supported, YouProfileEvidenceState::stillLearning}}) {
    YouProfileAnalysis analysis;
    for (const auto id : kAllYouProfileSectionIDs)
      analysis.sections.push_back({id, c.model, std::nullopt, {}});
    const auto built = sections_.build(YouProfileSourceSnapshot{}, analysis, calendar_);
    for (const auto& section : built.sections) {
      EXPECT_EQ(section.state, c.shown);
      if (c.model == YouProfileEvidenceState::noCoverage) {
        EXPECT_EQ(section.body, noCoverage);
      }
    }
    if (c.model == YouProfileEvidenceState::partial) {
      EXPECT_EQ(
          built.sections[0].body,
          "Your recorded days don't show your working hours yet. This section fills in as more days are "
          "recorded.");
    }
  }
  EXPECT_EQ(
      sections_.emptySectionText(YouProfileSectionID::focus, YouProfileEvidenceState::unavailable, false),
      "The recorded days can't be read for this section yet.");
  EXPECT_EQ(
      sections_.emptySectionText(YouProfileSectionID::focus, YouProfileEvidenceState::noActivity, false),
      "No activity was recorded on your workdays in the last two weeks, so there is nothing to describe "
      "here yet.");
}

TEST_F(YouProfileArticleSectionsTest, APrimaryClaimShowsItsOwnBulletsFirstThenFourAtMostWithoutRepeats) {
  YouProfileSectionModel model;
  model.id = YouProfileSectionID::workingTime;
  model.state = YouProfileEvidenceState::partial;
  model.primary =
      recurringObservation("workingTime.longestWeekday", model.id,
                           YouProfileLongestWeekday{ISOWeekday::tuesday, 9 * kArticleSectionsTestHour,
                                                    7 * kArticleSectionsTestHour});
  for (const std::string id : {"workingTime.longestWeekday", "a", "b", "a", "c", "d", "e"}) {
    model.supporting.push_back(
        recurringObservation(id, model.id, YouProfileTimeInFocus{2 * kArticleSectionsTestHour}));
  }
  YouProfileAnalysis analysis;
  analysis.sections.push_back(model);
  const auto built = sections_.build(YouProfileSourceSnapshot{}, analysis, calendar_);
  const auto& section = built.sections[0];
  EXPECT_EQ(section.state, YouProfileEvidenceState::supported);
  EXPECT_EQ(section.primaryObservationID, "workingTime.longestWeekday");
  EXPECT_EQ(section.body, "Tuesdays tend to be your longest days.");
  std::vector<std::string> ids;
  for (const auto& bullet : section.bullets) ids.push_back(bullet.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"workingTime.longestWeekday.hours", "a", "b", "c"}));
  EXPECT_FALSE(section.bullets[1].text.empty());
  ASSERT_EQ(built.primaries.count(YouProfileSectionID::workingTime), 1u);
  EXPECT_EQ(built.primaries.at(YouProfileSectionID::workingTime).body, section.body);
}

TEST_F(YouProfileArticleSectionsTest, BulletFilterKeepsOrderDropsThePrimaryAndRepeats) {
  const std::vector<YouProfileArticleBullet> bullets = {{"p", "0", std::nullopt, {}},
                                                        {"x", "1", std::nullopt, {}},
                                                        {"y", "2", std::nullopt, {}},
                                                        {"x", "3", std::nullopt, {}}};
  const auto texts = [](const std::vector<YouProfileArticleBullet>& list) {
    std::string joined;
    for (const auto& bullet : list) joined += bullet.text;
    return joined;
  };
  EXPECT_EQ(texts(YouProfileArticleSections::filteredBullets(bullets, std::string("p"))), "12");
  EXPECT_EQ(texts(YouProfileArticleSections::filteredBullets(bullets, std::nullopt)), "012");
}

TEST_F(YouProfileArticleSectionsTest, RecordLinesAreCutAtEightAndHeadedByTheWholeHistory) {
  YouProfileSourceSnapshot source;
  for (int i = 0; i < 10; ++i)
    source.chapters.record[YouProfileSectionID::whatIsChanging].push_back(articleSectionsLine(i));
  // Four active days: chapters add nothing, the stored lines still get a heading.
  source.record = articleSectionsHistory({"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07"});
  auto built = sections_.build(source, YouProfileAnalysis{}, calendar_);
  const auto& changing = built.sections[7];
  ASSERT_EQ(changing.record.size(), 8u);
  EXPECT_EQ(changing.record.back().id, "record.test.7");
  EXPECT_EQ(changing.recordHeading, "Across your 4 recorded days:");
  EXPECT_EQ(changing.body, "");
  EXPECT_FALSE(built.sections[0].recordHeading);

  EXPECT_TRUE(sections_.chapterRecordLines(YouProfileSectionID::whatIsChanging, source, calendar_).empty());

  EXPECT_EQ(sections_.recordHeadingText(
                articleSectionsHistory({"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07", "2024-03-08",
                                        "2024-03-09", "2024-03-10"}),
                calendar_),
            "Across your 7 recorded days:");
  EXPECT_EQ(sections_.recordHeadingText(articleSectionsHistory({"2024-03-04", "2024-03-12", "2024-03-20"}),
                                        calendar_),
            "In the past 3 weeks:");

  // Stored lines with no active day at all get no heading.
  source.record = {};
  EXPECT_FALSE(sections_.build(source, YouProfileAnalysis{}, calendar_).sections[7].recordHeading);
}

TEST_F(YouProfileArticleSectionsTest, RecommendationsNeedAGoalSetBeforeTheEvidenceOrAHoldInsideTheWindow) {
  YouProfileSourceSnapshot source;
  source.evidenceStartMs = 1'000;
  source.currentIntents.push_back({"goal:deep-work", "t", YouIntentKind::goal, "deep work goal",
                                   std::int64_t{2'000}, std::nullopt, false});
  EXPECT_FALSE(sections_.recommendation(YouProfileSectionID::focus, "2024-03-01", "2024-03-14", source));
  source.currentIntents[0].createdAt = 500;
  const auto focus = sections_.recommendation(YouProfileSectionID::focus, "2024-03-01", "2024-03-14", source);
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->intentSourceID, "goal:deep-work");
  EXPECT_EQ(
      focus->text,
      "Because of your deep work goal, protecting the observed focus window is one option to compare with "
      "your current arrangement.");
  EXPECT_FALSE(
      sections_.recommendation(YouProfileSectionID::workingTime, "2024-03-01", "2024-03-14", source));

  source.currentIntents.push_back({"goal:meeting-cap", "t", YouIntentKind::hold, "meeting cap", std::nullopt,
                                   PeriodRange{"2024-03-05", "2024-03-06"}, true});
  const auto meetings = sections_.recommendation(YouProfileSectionID::collaborationAndMeetings, "2024-03-01",
                                                 "2024-03-14", source);
  ASSERT_TRUE(meetings);
  EXPECT_EQ(
      meetings->text,
      "Because of your meeting cap, reviewing the meetings that most often divide focus is one place to "
      "apply that intent.");
  source.currentIntents[1].isClosed = false;
  EXPECT_FALSE(sections_.recommendation(YouProfileSectionID::collaborationAndMeetings, "2024-03-01",
                                        "2024-03-14", source));
  source.currentIntents[1].isClosed = true;
  source.currentIntents[1].occurrenceRange = PeriodRange{"2024-03-13", "2024-03-15"};
  EXPECT_FALSE(sections_.recommendation(YouProfileSectionID::collaborationAndMeetings, "2024-03-01",
                                        "2024-03-14", source));
}

TEST_F(YouProfileArticleSectionsTest, OnlyADifferedAndMeasuredFortnightGivesAVariant) {
  auto observation = recurringObservation("focus.timeInFocus", YouProfileSectionID::focus,
                                          YouProfileTimeInFocus{2 * kArticleSectionsTestHour});
  EXPECT_FALSE(sections_.fortnight(observation, RetentionPolicy::forever));
  for (const auto agreement : {YouProfileWindowAgreement::held, YouProfileWindowAgreement::insufficient,
                               YouProfileWindowAgreement::differed}) {
    observation.variant = YouProfileWindowVariant{PeriodRange{"2024-03-01", "2024-03-14"}, 9, agreement,
                                                  std::nullopt, std::nullopt};
    EXPECT_FALSE(sections_.fortnight(observation, RetentionPolicy::forever));
  }
}

TEST_F(YouProfileArticleSectionsTest, AWeeklyChangeClaimHasATrendAndNoVariant) {
  YouProfileWeeklyChange change;
  change.earlierMs = 4 * kArticleSectionsTestHour;
  change.laterMs = 6 * kArticleSectionsTestHour;
  change.earlierPeriod = {"2024-01-01", "2024-01-28"};
  change.laterPeriod = {"2024-01-29", "2024-02-25"};
  change.points.push_back({PeriodRange{"2024-01-01", "2024-01-07"}, 4 * kArticleSectionsTestHour});
  auto observation =
      recurringObservation("whatIsChanging.weeklyChange", YouProfileSectionID::whatIsChanging, change);
  observation.variant =
      YouProfileWindowVariant{PeriodRange{"2024-02-12", "2024-02-25"}, 9, YouProfileWindowAgreement::differed,
                              std::nullopt, std::nullopt};
  const auto rendered = sections_.render(observation, RetentionPolicy::forever, std::nullopt);
  EXPECT_FALSE(rendered.body.empty());
  EXPECT_EQ(rendered.synthesisSentence, rendered.body);
  EXPECT_TRUE(rendered.trend);
  EXPECT_FALSE(rendered.variant);
}

TEST_F(YouProfileArticleSectionsTest, ASectionWithOnlyEarlierClaimsHasAnEmptyBody) {
  YouProfileSourceSnapshot source;
  YouProfileClaimHistoryRow row;
  row.claimID = "focus.timeInFocus";
  row.family = "timeInFocus";
  row.section = YouProfileSectionID::focus;
  row.state = YouProfileClaimHistoryRow::State::earlier;
  row.heldSince = "2024-01-01";
  row.heldThrough = "2024-02-04";
  row.firstWeek = "2024-01-01";
  row.lastWeek = "2024-01-29";
  row.weeksHeld = 5;
  row.claimTemplate = {"timeInFocus", {{"dailyMs", std::to_string(2 * kArticleSectionsTestHour)}}};
  source.claimHistory.push_back(row);
  const auto built = sections_.build(source, YouProfileAnalysis{}, calendar_);
  const auto& focus = built.sections[1];
  ASSERT_EQ(focus.earlier.size(), 1u);
  EXPECT_FALSE(focus.earlier[0].text.empty());
  EXPECT_EQ(focus.body, "");
  EXPECT_EQ(focus.state, YouProfileEvidenceState::stillLearning);
  EXPECT_FALSE(built.sections[0].body.empty());
}

TEST_F(YouProfileArticleSectionsTest, ADifferedFortnightIsWordedUnderTheLastTwoWeeks) {
  auto observation = recurringObservation("focus.timeInFocus", YouProfileSectionID::focus,
                                          YouProfileTimeInFocus{2 * kArticleSectionsTestHour});
  observation.variant = YouProfileWindowVariant{
      PeriodRange{"2024-03-01", "2024-03-14"}, 9, YouProfileWindowAgreement::differed,
      YouProfileWindowMeasurement{YouProfileWindowMeasurement::TimeInFocus{kArticleSectionsTestHour}},
      std::nullopt};
  const auto variant = sections_.fortnight(observation, RetentionPolicy::forever);
  ASSERT_TRUE(variant);
  EXPECT_EQ(variant->windowLabel, "Last two weeks");
  EXPECT_EQ(variant->text, YouProfileClaimCopy(shared_).focusVariant(observation.finding,
                                                                     *observation.variant->measurement));
  const auto rendered = sections_.render(observation, RetentionPolicy::forever, std::nullopt);
  EXPECT_EQ(rendered.variant, variant);
}

TEST_F(YouProfileArticleSectionsTest, APlansClaimWithoutRecordLinesHasNoPlanChart) {
  YouProfileAnalysis analysis;
  YouProfileSectionModel model;
  model.id = YouProfileSectionID::plansAndGoals;
  model.primary =
      recurringObservation("plansAndGoals.plannedPart", model.id, YouProfilePlannedPart{0.5, std::nullopt});
  analysis.sections.push_back(model);
  const auto built = sections_.build(YouProfileSourceSnapshot{}, analysis, calendar_);
  const auto& plans = built.sections[6];
  EXPECT_EQ(plans.state, YouProfileEvidenceState::supported);
  EXPECT_FALSE(plans.body.empty());
  EXPECT_FALSE(plans.planVsRecord);
  EXPECT_FALSE(plans.recommendation);
  EXPECT_FALSE(built.sections[4].weekStrip);
}

}  // namespace
}  // namespace orlune
