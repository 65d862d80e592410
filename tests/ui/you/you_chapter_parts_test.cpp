#include "ui/you/you_chapter_parts.h"

#include <gtest/gtest.h>

#include "ui/you/preview/you_preview_data.h"

namespace orlune {
namespace {

using P = YouChapterPart;

YouProfileArticleSection sectionWith(bool primary, bool record, bool earlier) {
  YouProfileArticleSection section;
  section.body = "Body.";
  if (primary) section.primaryObservationID = "obs";
  if (record) section.record = {{"r", "A record line.", std::nullopt, {}}};
  if (earlier) section.earlier = {{"e", "Until Aug 1: earlier.", {}}};
  // Parts' own content never decides which parts show.
  section.trend = YouPreviewData::dayStartTrend();
  section.weekStrip = YouPreviewData::meetingWeekStrip();
  return section;
}

TEST(YouChapterParts, EverySubsetInPatternsRecordEarlierOrder) {
  struct Case {
    bool primary, record, earlier;
    std::vector<P> expected;
  };
  const Case cases[] = {
      {false, false, false, {}},
      {true, false, false, {P::patterns}},
      {false, true, false, {P::record}},
      {false, false, true, {P::earlier}},
      {true, true, false, {P::patterns, P::record}},
      {true, false, true, {P::patterns, P::earlier}},
      {false, true, true, {P::record, P::earlier}},
      {true, true, true, {P::patterns, P::record, P::earlier}},
  };
  for (const auto& c : cases) {
    const auto section = sectionWith(c.primary, c.record, c.earlier);
    EXPECT_EQ(youChapterParts(section), c.expected) << c.primary << c.record << c.earlier;
    EXPECT_EQ(youChapterShowsBodyAlone(section), c.expected.empty());
  }
}

TEST(YouChapterParts, HeadingsAreCapitalsSpokenAsWrittenOrTheRecordHeading) {
  const Localizer english;
  auto section = sectionWith(true, true, true);
  EXPECT_EQ(youPartHeading(P::patterns, section, english), (YouPartHeading{"PATTERNS", "Patterns", false}));
  EXPECT_EQ(youPartHeading(P::earlier, section, english), (YouPartHeading{"EARLIER", "Earlier", false}));
  EXPECT_EQ(youPartHeading(P::record, section, english), (YouPartHeading{"RECORD", "Record", false}));
  section.recordHeading = "In the past 9 weeks:";
  EXPECT_EQ(youPartHeading(P::record, section, english),
            (YouPartHeading{"In the past 9 weeks:", "In the past 9 weeks:", true}));
  // Upper-casing ignores the user's locale: a translated title keeps its
  // plain I (never the Turkish dotted İ).
  Localizer translated;
  translated.addTranslation("Patterns", "bilgiler");
  EXPECT_EQ(youPartHeading(P::patterns, section, translated).shown, "BILGILER");
}

TEST(YouChapterParts, ClaimListsCarryTheirRoleSpacingAndEvidence) {
  const auto tools = *YouPreviewData::snapshot().section(YouProfileSectionID::toolsAndFlow);
  const auto bullets = youBulletList(tools);
  EXPECT_EQ(bullets.role, TextRole::primary);
  EXPECT_EQ(bullets.spacing, 12);
  ASSERT_EQ(bullets.lines.size(), 2u);
  EXPECT_EQ(bullets.lines[0].id, "tools.research-to-creation");
  const auto record = youRecordList(tools);
  EXPECT_EQ(record.spacing, 4);
  ASSERT_EQ(record.lines.size(), 3u);
  EXPECT_EQ(record.lines[0].marks.size(), 3u);
  EXPECT_TRUE(record.lines[1].evidence && record.lines[1].evidence->loopMoves());

  const auto working = *YouPreviewData::snapshot().section(YouProfileSectionID::workingTime);
  const auto earlier = youEarlierList(working);
  EXPECT_EQ(earlier.role, TextRole::secondary);
  EXPECT_EQ(earlier.spacing, 12);
  ASSERT_EQ(earlier.lines.size(), 1u);
  EXPECT_FALSE(earlier.lines[0].evidence);
  EXPECT_EQ(earlier.lines[0].text,
            "Until Aug 14, 2026: on Mondays you tended to start earlier than your schedule.");
}

TEST(YouChapterParts, SuggestionIsSpokenAsOneSentence) {
  EXPECT_EQ(youSuggestionAccessibilityLabel({"goal:1", "focus goal", "Protect your mornings."}, Localizer{}),
            "Suggestion based on your focus goal. Protect your mornings.");
}

TEST(YouChapterParts, SampleProfileHasEightSectionsInOrder) {
  const auto& sample = YouPreviewData::snapshot();
  ASSERT_EQ(sample.sections.size(), 8u);
  const YouProfileSectionID order[] = {YouProfileSectionID::workingTime,
                                       YouProfileSectionID::focus,
                                       YouProfileSectionID::whatYouWorkOn,
                                       YouProfileSectionID::toolsAndFlow,
                                       YouProfileSectionID::collaborationAndMeetings,
                                       YouProfileSectionID::workAndPersonal,
                                       YouProfileSectionID::plansAndGoals,
                                       YouProfileSectionID::whatIsChanging};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(sample.sections[i].id, order[i]);
  const auto plans = *sample.section(YouProfileSectionID::plansAndGoals);
  EXPECT_TRUE(plans.body.empty());
  EXPECT_FALSE(plans.evidence);
  EXPECT_EQ(youChapterParts(plans), std::vector<P>{P::record});
  EXPECT_TRUE(plans.planVsRecord);
  EXPECT_EQ(plans.recordHeading, "In the past 9 weeks:");
  EXPECT_EQ(youChapterParts(sample.sections[0]), (std::vector<P>{P::record, P::earlier}));
}

}  // namespace
}  // namespace orlune
