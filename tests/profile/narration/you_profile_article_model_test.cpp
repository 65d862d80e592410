#include <gtest/gtest.h>

#include "profile/engine/you_profile_analysis.h"
#include "profile/engine/you_profile_engine_input.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_record_line_evidence.h"
#include "profile/narration/you_profile_sidebar.h"
#include "profile/narration/you_profile_snapshot.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {
namespace {

YouProfileSourceRecord articleRecord(std::string rationale) {
  YouProfileSourceRecord record;
  record.window = {"2024-03-01", "2024-03-20"};
  record.observationCount = 12;
  record.consent = {YouProfileConsent::recording};
  record.retention = {RetentionPolicy::ninetyDays, true};
  record.tier = YouProfileClaimTier::recurring;
  record.tenure = YouProfileClaimTenure{"2024-02-01", "2024-03-20", 7};
  record.tierRationale = std::move(rationale);
  return record;
}

TEST(YouProfileSourceRecordTest, EqualityComparesEveryField) {
  const YouProfileSourceRecord base = articleRecord("why");
  YouProfileSourceRecord reordered = base;
  reordered.consent = {YouProfileConsent::recording, YouProfileConsent::calendar};
  YouProfileSourceRecord swapped = base;
  swapped.consent = {YouProfileConsent::calendar, YouProfileConsent::recording};
  EXPECT_NE(reordered, swapped);
  YouProfileSourceRecord noTenure = base;
  noTenure.tenure = std::nullopt;
  EXPECT_NE(base, noTenure);
  YouProfileSourceRecord otherFlag = base;
  otherFlag.retention.outlivesRawHistoryPruning = false;
  EXPECT_NE(base, otherFlag);
  EXPECT_EQ(base, articleRecord("why"));
}

TEST(YouProfileSourceRecordTest, RawValuesRoundTripAndAreCaseSensitive) {
  for (YouProfileConsent consent : kAllYouProfileConsents) {
    EXPECT_EQ(youProfileConsentFromText(youProfileConsentText(consent)), consent);
  }
  for (YouProfileContentClass contentClass : kAllYouProfileContentClasses) {
    EXPECT_EQ(youProfileContentClassFromText(youProfileContentClassText(contentClass)), contentClass);
  }
  EXPECT_EQ(youProfileConsentFromText("Recording"), std::nullopt);
  EXPECT_EQ(youProfileContentClassFromText("TitleAttendee"), std::nullopt);
  EXPECT_EQ(youProfileContentClassText(YouProfileContentClass::titleAttendee), "titleAttendee");
  const std::vector<std::pair<YouProfileEvidenceSource, std::string>> sources = {
      {YouProfileEvidenceSource::recordedActivity, "Orlune activity"},
      {YouProfileEvidenceSource::workingScheduleAndActivity, "Working schedule + Orlune activity"},
      {YouProfileEvidenceSource::observedMeetingsAndActivity, "Observed meetings + Orlune activity"},
      {YouProfileEvidenceSource::calendarAndObservedMeetings, "Calendar + observed meetings"},
      {YouProfileEvidenceSource::calendarPeopleAndObservedMeetings, "Calendar + People + observed meetings"},
      {YouProfileEvidenceSource::zoomAndActivity, "Zoom + Orlune activity"},
  };
  for (const auto& [source, text] : sources) {
    EXPECT_EQ(youProfileEvidenceSourceText(source), text);
    EXPECT_EQ(youProfileEvidenceSourceFromText(text), source);
  }
}

TEST(YouProfileEvidenceCopyTest, ContributorsWithoutASourceTakeTheEvidenceRecord) {
  const YouProfileSourceRecord own = articleRecord("own");
  const YouProfileSourceRecord other = articleRecord("other");
  YouProfileClaimContributors a;
  a.family = YouProfileContributionFamily::focusShape;
  YouProfileClaimContributors b;
  b.family = YouProfileContributionFamily::zoom;
  const YouProfileEvidenceCopy copy =
      YouProfileEvidenceCopy::make(own, {{a, std::nullopt}, {b, other}}, "label", "summary");
  ASSERT_EQ(copy.contributorSources().size(), 2u);
  EXPECT_EQ(copy.contributorSources()[0].source, own);
  EXPECT_EQ(copy.contributorSources()[1].source, other);

  const YouProfileEvidenceCopy merged = copy.withContributors({{b, std::nullopt}, {a, other}});
  EXPECT_EQ(merged.contributorSources()[0].contributors, b);
  EXPECT_EQ(merged.contributorSources()[0].source, own);
  EXPECT_EQ(merged.contributorSources()[1].source, other);
  EXPECT_TRUE(copy.withContributors({}).contributorSources().empty());

  YouProfileLoopMovesCopy loop;
  loop.title = "Your loop";
  const YouProfileEvidenceCopy drawn = copy.withLoopMoves(loop);
  EXPECT_EQ(drawn.loopMoves(), loop);
  EXPECT_EQ(drawn.summary(), "summary");
  EXPECT_EQ(drawn.contributorSources(), copy.contributorSources());
  EXPECT_NE(drawn, copy);
}

TEST(YouProfileLoopMovesCopyTest, CountsAndAccessibilityLabel) {
  YouProfileLoopMovesCopy loop;
  loop.title = "Your loop";
  EXPECT_EQ(loop.maxMoveCount(), 0);
  EXPECT_EQ(loop.accessibilityLabel(), "Your loop .");
  loop.moves = {{0, 1, 4, "Claude to Codex"}, {1, 0, 9, "Codex to Claude"}};
  EXPECT_EQ(loop.maxMoveCount(), 9);
  EXPECT_EQ(loop.accessibilityLabel(), "Your loop Claude to Codex, Codex to Claude.");
}

TEST(YouProfileToolIconTest, IconSourceFollowsTheKeyPrefix) {
  struct Case {
    std::string key;
    std::string name;
    std::optional<std::string> domain;
    std::optional<std::string> bundleID;
  };
  const std::vector<Case> cases = {
      {"site:github.com", "GitHub", "github.com", std::nullopt},
      {"app:", "Empty", std::nullopt, ""},
      {"app:com.figma.Desktop", "Figma", std::nullopt, "com.figma.Desktop"},
      {"tool:codex", "Codex Agent", "chatgpt.com", "com.openai.codex"},
      {"tool:codex", "ChatGPT", "chatgpt.com", "com.openai.codex"},
      {"tool:claude", "Claude Code", std::nullopt, "com.anthropic.claudefordesktop"},
      {"tool:other", "Other Agent", std::nullopt, std::nullopt},
      {"tool:other", "ChatGPT", "chatgpt.com", std::nullopt},
      {"thing:abc", "Thing", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const YouProfileToolIcon icon = YouProfileToolIcon::fromKey(c.key, c.name);
    EXPECT_EQ(icon, (YouProfileToolIcon{c.name, c.domain, c.bundleID})) << c.key << " " << c.name;
  }
}

TEST(YouProfileSidebarTest, VisibleFactsFollowEachFactsStates) {
  const auto visibleIDs = [](YouProfileEvidenceState state) {
    YouProfileSidebar sidebar;
    for (YouProfileSidebarFact* fact :
         {&sidebar.evidencePeriod, &sidebar.observedCoverage, &sidebar.workingSchedule,
          &sidebar.meetingFreeTime, &sidebar.reliableFocus, &sidebar.frequentCollaborators}) {
      fact->state = state;
    }
    std::vector<std::string> ids;
    for (const YouProfileSidebarFact& fact : sidebar.visibleFacts()) {
      ids.emplace_back(youProfileSidebarFactIDText(fact.id));
    }
    return ids;
  };
  using IDs = std::vector<std::string>;
  EXPECT_EQ(visibleIDs(YouProfileEvidenceState::stillLearning), IDs{"workingSchedule"});
  EXPECT_EQ(visibleIDs(YouProfileEvidenceState::noActivity),
            (IDs{"observedCoverage", "workingSchedule", "meetingFreeTime"}));
  EXPECT_EQ(visibleIDs(YouProfileEvidenceState::supported),
            (IDs{"evidencePeriod", "observedCoverage", "workingSchedule", "meetingFreeTime", "reliableFocus",
                 "frequentCollaborators"}));
  EXPECT_EQ(visibleIDs(YouProfileEvidenceState::partial),
            (IDs{"evidencePeriod", "observedCoverage", "workingSchedule", "meetingFreeTime"}));
  EXPECT_EQ(visibleIDs(YouProfileEvidenceState::noCoverage), (IDs{"observedCoverage", "workingSchedule"}));
  EXPECT_EQ(youProfileSidebarFactIDFromText("frequentCollaborators"),
            YouProfileSidebarFactID::frequentCollaborators);

  YouProfileSidebar a;
  YouProfileSidebar b;
  b.reliableFocus.detail = "mornings";
  EXPECT_NE(a, b);
}

TEST(YouProfileRecordLineEvidenceTest, WindowCountAndLabelFromTheCountedDays) {
  const Localizer localizer;
  const auto evidence =
      youProfileRecordLineEvidence({"2024-03-10", "2024-03-09"}, RetentionPolicy::thirtyDays, "S", localizer);
  ASSERT_TRUE(evidence.has_value());
  const YouProfileSourceRecord& record = evidence->record();
  EXPECT_EQ(record.window, (PeriodRange{"2024-03-09", "2024-03-10"}));
  EXPECT_EQ(record.observationCount, 2);
  EXPECT_EQ(record.source, YouProfileEvidenceSource::recordedActivity);
  EXPECT_EQ(record.contentClass, YouProfileContentClass::metadata);
  EXPECT_EQ(record.consent, std::vector<YouProfileConsent>{YouProfileConsent::recording});
  EXPECT_EQ(record.retention, (YouProfileRetentionState{RetentionPolicy::thirtyDays, true}));
  EXPECT_EQ(record.tier, YouProfileClaimTier::record);
  EXPECT_EQ(record.tenure, std::nullopt);
  EXPECT_EQ(record.tierRationale, "What 2 recorded days hold, not a pattern");
  EXPECT_EQ(evidence->periodLabel(), "Mar 9, 2024 \u2013 Mar 10, 2024");
  EXPECT_TRUE(evidence->contributorSources().empty());
  EXPECT_EQ(evidence->summary(), "S");

  const auto one = youProfileRecordLineEvidence({"2024-03-05"}, RetentionPolicy::forever, "", localizer);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->record().window, (PeriodRange{"2024-03-05", "2024-03-05"}));
  EXPECT_EQ(one->periodLabel(), "Mar 5, 2024 \u2013 Mar 5, 2024");
  EXPECT_EQ(youProfileRecordLineEvidence({}, RetentionPolicy::forever, "", localizer), std::nullopt);
}

TEST(YouProfileSnapshotTest, SectionLookupTakesTheFirstMatchAndDetailsMatterForEquality) {
  YouProfileSnapshot snapshot;
  YouProfileArticleSection first;
  first.id = YouProfileSectionID::focus;
  first.title = "first";
  YouProfileArticleSection second = first;
  second.title = "second";
  snapshot.sections = {first, second};
  ASSERT_TRUE(snapshot.section(YouProfileSectionID::focus).has_value());
  EXPECT_EQ(snapshot.section(YouProfileSectionID::focus)->title, "first");
  EXPECT_FALSE(snapshot.section(YouProfileSectionID::plansAndGoals).has_value());

  YouProfileSnapshot other = snapshot;
  EXPECT_EQ(other, snapshot);
  other.sidebar.reliableFocus.detail = "9:00 AM to 11:00 AM";
  EXPECT_NE(other, snapshot);
}

TEST(YouProfileSnapshotTest, AnalysisSectionLookupAndEmptySourceSnapshotsCompareEqual) {
  YouProfileAnalysis analysis;
  YouProfileSectionModel model;
  model.id = YouProfileSectionID::whatIsChanging;
  model.state = YouProfileEvidenceState::noActivity;
  analysis.sections = {model};
  EXPECT_EQ(analysis.section(YouProfileSectionID::whatIsChanging), model);
  EXPECT_FALSE(analysis.section(YouProfileSectionID::focus).has_value());

  YouProfileSourceSnapshot a;
  YouProfileSourceSnapshot b;
  EXPECT_EQ(a, b);
  b.claimHistory.push_back(YouProfileClaimHistoryRow{});
  EXPECT_NE(a, b);
  YouProfileEngineInput input;
  EXPECT_TRUE(input.chapterFacts.empty());
}

}  // namespace
}  // namespace orlune
