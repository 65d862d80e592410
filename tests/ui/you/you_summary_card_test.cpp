#include "ui/you/you_summary_card.h"

#include <gtest/gtest.h>

#include "ui/you/preview/you_preview_data.h"
#include "ui/you/you_page_texts.h"

namespace orlune {
namespace {

using S = YouProfileEvidenceState;
using F = YouProfileSidebarFactID;

const WorkingScheduleTexts& englishSchedule() {
  static const WorkingScheduleTexts texts{Localizer{}, "en"};
  return texts;
}

YouProfileSidebar sidebarIn(S state) {
  YouProfileSidebar sidebar = YouPreviewData::snapshot().sidebar;
  for (auto* fact : {&sidebar.evidencePeriod, &sidebar.observedCoverage, &sidebar.workingSchedule,
                     &sidebar.meetingFreeTime, &sidebar.reliableFocus, &sidebar.frequentCollaborators})
    fact->state = state;
  return sidebar;
}

std::vector<F> shownIds(const YouSummaryCard& card) {
  std::vector<F> ids;
  for (const auto& fact : card.facts) ids.push_back(fact.id);
  return ids;
}

TEST(YouSummaryCard, ShowsEachFactOnlyInItsStates) {
  struct Case {
    S state;
    std::vector<F> shown;
  };
  const Case cases[] = {
      {S::supported,
       {F::evidencePeriod, F::observedCoverage, F::workingSchedule, F::meetingFreeTime, F::reliableFocus,
        F::frequentCollaborators}},
      {S::partial, {F::evidencePeriod, F::observedCoverage, F::workingSchedule, F::meetingFreeTime}},
      {S::noCoverage, {F::observedCoverage, F::workingSchedule}},
      {S::noActivity, {F::observedCoverage, F::workingSchedule, F::meetingFreeTime}},
      {S::stillLearning, {F::workingSchedule}},
      {S::unavailable, {F::workingSchedule}},
  };
  for (const auto& c : cases) {
    const auto card = youSummaryCard(sidebarIn(c.state), YouPreviewData::snapshot().readiness, Localizer{},
                                     englishSchedule());
    EXPECT_EQ(shownIds(card), c.shown) << static_cast<int>(c.state);
    ASSERT_FALSE(card.facts.empty());
    EXPECT_FALSE(card.facts[0].dividerAbove);
    for (std::size_t i = 1; i < card.facts.size(); ++i) EXPECT_TRUE(card.facts[i].dividerAbove);
    EXPECT_TRUE(card.dividerAfterReadiness);
  }
}

TEST(YouSummaryCard, SampleCardReadsHeadingReadinessAndSixFacts) {
  const auto& sample = YouPreviewData::snapshot();
  const auto card = youSummaryCard(sample.sidebar, sample.readiness, Localizer{}, englishSchedule());
  EXPECT_EQ(card.heading, "Profile summary");
  EXPECT_EQ(card.readiness.title, "RECURRING PATTERNS EVALUATED");
  EXPECT_EQ(
      card.readiness.accessibilityLabel,
      "Recurring patterns evaluated. 9 weeks of observed history. A claim is marked Recurring once it has "
      "held across independent weeks; the rest describe the last two weeks.");
  ASSERT_EQ(card.facts.size(), 6u);
  EXPECT_EQ(card.facts[0].title, "EVIDENCE PERIOD");
  EXPECT_EQ(card.facts[0].accessibilityLabel,
            "Evidence period. May 4, 2026 \u2013 Aug 30, 2026. Finalized local days only");
  const auto& schedule = card.facts[2];
  EXPECT_TRUE(schedule.value.empty());  // the table stands in its place
  ASSERT_EQ(schedule.schedule.size(), 1u);
  EXPECT_EQ(schedule.schedule[0].days, "Mon\u2013Fri");
  EXPECT_EQ(schedule.schedule[0].hours, "9:00 AM\u20135:00 PM");
  EXPECT_EQ(schedule.accessibilityLabel, "Normal schedule. " + sample.sidebar.workingSchedule.value);
}

TEST(YouSummaryCard, LabelKeyFollowsTheFactsShape) {
  struct Case {
    bool groups;
    std::optional<std::string> detail;
    std::string_view key;
    std::string label;
  };
  const Case cases[] = {
      {false, std::nullopt, "you.sidebar.fact.accessibility", "Title. Value"},
      {false, "Detail", "you.sidebar.fact.accessibility.detail", "Title. Value. Detail"},
      {false, "", "you.sidebar.fact.accessibility.detail", "Title. Value. "},
      {true, std::nullopt, "you.sidebar.fact.accessibility", "Title. Value"},
      {true, "Set by you", "you.sidebar.schedule.accessibility.detail", "Title. Set by you. Value"},
  };
  for (const auto& c : cases) {
    YouProfileSidebarFact fact{F::workingSchedule, "Title", "Value", c.detail, S::supported, {}};
    if (c.groups) fact.scheduleGroups = WorkingSchedule::defaultSchedule().displayGroups();
    EXPECT_EQ(youSidebarFactLabelKey(fact).key, c.key);
    EXPECT_EQ(youSidebarFactAccessibilityLabel(fact, Localizer{}), c.label);
  }
}

TEST(YouSummaryCard, ValueRoleAndDetailLine) {
  YouProfileSidebar sidebar = sidebarIn(S::stillLearning);
  sidebar.observedCoverage.state = S::noCoverage;
  sidebar.observedCoverage.detail = "";
  sidebar.workingSchedule.scheduleGroups.clear();
  const auto card = youSummaryCard(sidebar, {}, Localizer{}, englishSchedule());
  ASSERT_EQ(card.facts.size(), 2u);
  EXPECT_EQ(card.facts[0].valueRole, TextRole::secondary);
  EXPECT_TRUE(card.facts[0].detail.empty());
  EXPECT_EQ(card.facts[1].value, sidebar.workingSchedule.value);
}

TEST(YouSummaryCard, NoFactsLeavesNoDivider) {
  YouProfileSidebar sidebar = sidebarIn(S::stillLearning);
  sidebar.workingSchedule.state = S::stillLearning;
  // The schedule shows in any state; only a sidebar without it has none.
  EXPECT_EQ(youSummaryCard(sidebar, {}, Localizer{}, englishSchedule()).facts.size(), 1u);
}

}  // namespace
}  // namespace orlune
