#include "profile/narration/you_profile_marked_text.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using YouProfileMarkedText::MarksPiece;
using YouProfileMarkedText::Piece;
using YouProfileMarkedText::TextPiece;
using EP = YouProfileToolEntryPoint;

YouProfileToolMark markedMark(std::string name, std::vector<EP> entryPoints,
                              std::optional<std::string> within = std::nullopt) {
  return YouProfileToolMark{std::move(name), std::move(entryPoints), std::move(within)};
}

TEST(YouProfileMarkedTextTest, PiecesCutAfterEachPlacedName) {
  struct Case {
    const char* label;
    std::string sentence;
    std::vector<YouProfileToolMark> marks;
    std::vector<Piece> expected;
  };
  const std::vector<Case> cases = {
      {"no marks", "Hello there.", {}, {TextPiece{"Hello there."}}},
      {"empty sentence", "", {}, {TextPiece{""}}},
      {"name inside other words is skipped",
       "You used Code and VSCode.",
       {markedMark("Code", {EP::desktop})},
       {TextPiece{"You used Code"}, MarksPiece{{EP::desktop}}, TextPiece{" and VSCode."}}},
      {"only inside a longer word: dropped",
       "Codex wins.",
       {markedMark("Code", {EP::web})},
       {TextPiece{"Codex wins."}}},
      {"name at the very end gives no trailing empty text",
       "Your main tool was GitHub",
       {markedMark("GitHub", {EP::web})},
       {TextPiece{"Your main tool was GitHub"}, MarksPiece{{EP::web}}}},
      {"between parentheses",
       "(Code)",
       {markedMark("Code", {EP::terminal})},
       {TextPiece{"(Code"}, MarksPiece{{EP::terminal}}, TextPiece{")"}}},
      {"two marks of one name find successive occurrences",
       "Code, then Code.",
       {markedMark("Code", {EP::desktop}), markedMark("Code", {EP::web})},
       {TextPiece{"Code"}, MarksPiece{{EP::desktop}}, TextPiece{", then Code"}, MarksPiece{{EP::web}},
        TextPiece{"."}}},
      {"second mark of a name said once is dropped",
       "Only Code here.",
       {markedMark("Code", {EP::desktop}), markedMark("Code", {EP::web})},
       {TextPiece{"Only Code"}, MarksPiece{{EP::desktop}}, TextPiece{" here."}}},
      {"empty entry points add nothing", "Use Slack.", {markedMark("Slack", {})}, {TextPiece{"Use Slack."}}},
      {"within moves the search to the phrase",
       "Slack first; your loop: Slack to Figma.",
       {markedMark("Slack", {EP::desktop}, "your loop"), markedMark("Figma", {EP::web})},
       {TextPiece{"Slack first; your loop: Slack"}, MarksPiece{{EP::desktop}}, TextPiece{" to Figma"},
        MarksPiece{{EP::web}}, TextPiece{"."}}},
      {"absent within phrase searches from the current start",
       "Slack to Figma.",
       {markedMark("Slack", {EP::desktop}, "not here")},
       {TextPiece{"Slack"}, MarksPiece{{EP::desktop}}, TextPiece{" to Figma."}}},
      {"a missing name does not disturb the next mark",
       "Slack and Figma.",
       {markedMark("Notion", {EP::web}), markedMark("Figma", {EP::web})},
       {TextPiece{"Slack and Figma"}, MarksPiece{{EP::web}}, TextPiece{"."}}},
      {"placeholders in a name are plain text",
       "Try %@ and %lld tools.",
       {markedMark("%@", {EP::web})},
       {TextPiece{"Try %@"}, MarksPiece{{EP::web}}, TextPiece{" and %lld tools."}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YouProfileMarkedText::pieces(c.sentence, c.marks), c.expected) << c.label;
  }
}

TEST(YouProfileMarkedTextTest, WordBoundedRangeMatchesComposedAndDecomposedLetters) {
  // "Café" precomposed in the sentence, decomposed in the name, and the reverse.
  const std::string composed = "Open Caf\xC3\xA9 now";
  const std::string decomposed = "Open Cafe\xCC\x81 now";
  const auto a = YouProfileMarkedText::wordBoundedRange("Cafe\xCC\x81", composed, 0);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(composed.substr(a->begin, a->end - a->begin), "Caf\xC3\xA9");
  const auto b = YouProfileMarkedText::wordBoundedRange("Caf\xC3\xA9", decomposed, 0);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(decomposed.substr(b->begin, b->end - b->begin), "Cafe\xCC\x81");
  // A base letter does not match the start of an accented one.
  EXPECT_FALSE(YouProfileMarkedText::wordBoundedRange("Cafe", decomposed, 0).has_value());
  // Letters of any script and digits bound a word; punctuation does not.
  EXPECT_FALSE(YouProfileMarkedText::wordBoundedRange("Code",
                                                      "\xC3\xA9"
                                                      "Code",
                                                      0)
                   .has_value());
  EXPECT_FALSE(YouProfileMarkedText::wordBoundedRange("Code", "Code2", 0).has_value());
  EXPECT_TRUE(YouProfileMarkedText::wordBoundedRange("Code", "Code.", 0).has_value());
  EXPECT_FALSE(YouProfileMarkedText::wordBoundedRange("", "Code", 0).has_value());
  // Searches from the start index on.
  const auto later = YouProfileMarkedText::wordBoundedRange("Code", "Code and Code", 1);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->begin, 9u);
  // Rejected candidates are retried one character later.
  const auto retried = YouProfileMarkedText::wordBoundedRange("ab", "aab ab", 0);
  ASSERT_TRUE(retried.has_value());
  EXPECT_EQ(retried->begin, 4u);
}

TEST(YouProfileMarkedTextTest, PlainTextSpeaksTheMarks) {
  const Localizer localizer;
  const std::string sentence = "Your main tool was GitHub (about 10 hours a week).";
  const auto pieces = YouProfileMarkedText::pieces(sentence, {markedMark("GitHub", {EP::web, EP::desktop})});
  EXPECT_EQ(YouProfileMarkedText::plainText(pieces, localizer),
            "Your main tool was GitHub on the web and in the app (about 10 hours a week).");
  EXPECT_EQ(YouProfileMarkedText::plainText({TextPiece{"A"}, MarksPiece{{}}, TextPiece{"B"}}, localizer),
            "A B");
}

TEST(YouProfileMarkedTextTest, WordPiecesKeepMarksWithTheirWord) {
  using Chunks = std::vector<std::vector<Piece>>;
  struct Case {
    const char* label;
    std::vector<Piece> pieces;
    Chunks expected;
  };
  const std::vector<Case> cases = {
      {"two spaces stay with the first word",
       {TextPiece{"Hi  there"}},
       Chunks{{TextPiece{"Hi  "}}, {TextPiece{"there"}}}},
      {"leading whitespace is a chunk of its own",
       {TextPiece{" Hi"}},
       Chunks{{TextPiece{" "}}, {TextPiece{"Hi"}}}},
      {"marks follow their word",
       {TextPiece{"Use Slack"}, MarksPiece{{EP::web}}, TextPiece{" daily."}},
       Chunks{{TextPiece{"Use "}},
              {TextPiece{"Slack"}, MarksPiece{{EP::web}}, TextPiece{" "}},
              {TextPiece{"daily."}}}},
      {"a word split across text pieces stays one chunk",
       {TextPiece{"Sla"}, TextPiece{"ck go"}},
       Chunks{{TextPiece{"Slack "}}, {TextPiece{"go"}}}},
      {"nothing gives nothing", {}, Chunks{}},
  };
  for (const Case& c : cases) EXPECT_EQ(YouProfileMarkedText::wordPieces(c.pieces), c.expected) << c.label;
}

TEST(YouProfileMarkedTextTest, ToolMarkFromTemplateReadsToolAndEntries) {
  const std::map<std::string, std::string> values = {
      {"tool0", "Claude"}, {"tool1", "Codex"}, {"entries1", "web,,desktop,Desktop"}, {"tool2", "GitHub"}};
  EXPECT_EQ(youProfileToolMarkFromTemplate(1, values), markedMark("Codex", {EP::web, EP::desktop}));
  EXPECT_EQ(youProfileToolMarkFromTemplate(0, values), markedMark("Claude", {}));
  EXPECT_EQ(youProfileToolMarkFromTemplate(3, values), std::nullopt);
  EXPECT_EQ(
      youProfileToolMarkTemplateMarks("toolLoop", values),
      (std::vector<YouProfileToolMark>{markedMark("Claude", {}), markedMark("Codex", {EP::web, EP::desktop}),
                                       markedMark("GitHub", {})}));
  EXPECT_TRUE(youProfileToolMarkTemplateMarks("dayStart", values).empty());
}

}  // namespace
}  // namespace orlune
