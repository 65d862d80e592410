#include "ui/you/you_claim_sentence.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using EP = YouProfileToolEntryPoint;
using Text = YouProfileMarkedText::TextPiece;
using Marks = YouProfileMarkedText::MarksPiece;
using Piece = YouProfileMarkedText::Piece;

YouProfileEvidenceCopy evidence(std::optional<int> weeksHeld, YouProfileClaimTier tier) {
  YouProfileSourceRecord record;
  record.tier = tier;
  if (weeksHeld) record.tenure = YouProfileClaimTenure{"2026-08-01", "2026-09-05", *weeksHeld};
  return YouProfileEvidenceCopy::make(record, {}, "Aug 1 – Sep 5, 2026",
                                      "You started before 9 on 12 of 20 days.");
}

TEST(YouClaimSentence, SpokenTextAndChunks) {
  const Localizer localizer;
  const std::vector<YouProfileToolMark> marks{{"Claude", {EP::desktop}, std::nullopt}};
  struct Case {
    const char* name;
    std::optional<std::string> leadIn;
    std::string spoken;
  };
  const Case cases[] = {
      {"no lead-in", std::nullopt, "Claude in the app helps."},
      {"lead-in", "Profile synthesis", "Profile synthesis. Claude in the app helps."},
      {"empty lead-in stays", "", ". Claude in the app helps."},
  };
  for (const auto& c : cases) {
    const YouClaimSentence sentence = youClaimSentence("Claude helps.", marks, c.leadIn, localizer);
    EXPECT_EQ(sentence.accessibilityText, c.spoken) << c.name;
    // The last word ends in a space, so the control follows it after one.
    const std::vector<std::vector<Piece>> chunks{{Text{"Claude"}, Marks{{EP::desktop}}, Text{" "}},
                                                 {Text{"helps. "}}};
    EXPECT_EQ(sentence.chunks, chunks) << c.name;
  }
}

TEST(YouClaimSentence, DetailLinesLabelAndEvent) {
  const Localizer localizer;
  struct Case {
    std::optional<int> weeks;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {std::nullopt, {"Period: Aug 1 – Sep 5, 2026"}},
      {0, {"Period: Aug 1 – Sep 5, 2026"}},
      {1, {"Period: Aug 1 – Sep 5, 2026"}},
      {2, {"Period: Aug 1 – Sep 5, 2026", "Held for: 2 weeks"}},
      {12, {"Period: Aug 1 – Sep 5, 2026", "Held for: 12 weeks"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(youEvidenceDetailLines(evidence(c.weeks, YouProfileClaimTier::recurring), localizer), c.lines);

  const auto copy = evidence(3, YouProfileClaimTier::recent);
  EXPECT_EQ(youEvidenceControlLabel(copy, localizer),
            "Supporting evidence. You started before 9 on 12 of 20 days.");
  const YouEngagementEvent expected{YouEngagementEvent::EvidenceViewed{
      YouClaimScope::bullet, YouProfileSectionID::workingTime, YouProfileClaimTier::recent}};
  EXPECT_EQ(youEvidenceViewed(YouClaimScope::bullet, YouProfileSectionID::workingTime, copy), expected);
  const YouEngagementEvent synthesis{YouEngagementEvent::EvidenceViewed{
      YouClaimScope::synthesis, std::nullopt, YouProfileClaimTier::recent}};
  EXPECT_EQ(youEvidenceViewed(YouClaimScope::synthesis, std::nullopt, copy), synthesis);
}

}  // namespace
}  // namespace orlune
