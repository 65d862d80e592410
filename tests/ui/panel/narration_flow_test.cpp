#include "ui/panel/narration_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace orlune {
namespace {

using Span = TodayNarrationText::Span;

std::vector<std::string> flowWordTexts(const std::vector<NarrationWord>& words) {
  std::vector<std::string> out;
  for (const auto& word : words) out.push_back(word.text);
  return out;
}

TEST(NarrationFlowTest, WordsSentenceEndsAndLinksOfANarration) {
  const std::map<std::int64_t, TodayPanelStreamInfo> streams{{7, {"Payments API", "repo:payments", false}}};
  const TodayNarrationText text{
      {Span::literal("Deep work on "), Span::stream(7, "Payments API"), Span::literal(". Then reviews.")}};
  const auto words = narrationWords(text);
  EXPECT_EQ(flowWordTexts(words), (std::vector<std::string>{"Deep ", "work ", "on ", "Payments ", "API", ". ",
                                                            "Then ", "reviews."}));
  EXPECT_EQ(narrationSentenceEnds(words), (std::vector<std::size_t>{5, 7}));
  const auto stream = TodayPanelDestination::stream("repo:payments");
  EXPECT_EQ(narrationDestination(words[3].span, streams), stream);
  EXPECT_EQ(narrationDestination(words[4].span, streams), stream);
  EXPECT_EQ(narrationDestination(words[0].span, streams), std::nullopt);
  EXPECT_EQ(text.plainText(), "Deep work on Payments API. Then reviews.");
  EXPECT_EQ(narrationLinks(text, streams), (std::vector<NarrationLink>{{"Payments API", stream}}));

  // An unknown stream is no link; an item always is; a repeated name gives
  // two links.
  const TodayNarrationText more{{Span::stream(8, "Gone"), Span::item(42, "Spec"), Span::literal(" and "),
                                 Span::stream(7, "Payments API")}};
  EXPECT_EQ(
      narrationLinks(more, streams),
      (std::vector<NarrationLink>{{"Spec", TodayPanelDestination::thing(42)}, {"Payments API", stream}}));
}

TEST(NarrationFlowTest, WordPieces) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {" today", {" ", "today"}},
      {"made progress ", {"made ", "progress "}},
      {"a\tb\nc", {"a\t", "b\n", "c"}},
      {"", {}},
      {"e\u0301t\u00E9  x", {"e\u0301t\u00E9  ", "x"}},  // a combining accent stays in its cluster
      {"2h\u00A05m", {"2h\u00A0", "5m"}},
  };
  for (const auto& [text, pieces] : cases) EXPECT_EQ(narrationWordPieces(text), pieces) << text;
  // Only "." and "?" end a sentence, trailing spaces aside.
  const std::vector<NarrationWord> words{{"Done. ", {}}, {"Really? ", {}}, {"Wow! ", {}}, {"end.\n", {}}};
  EXPECT_EQ(narrationSentenceEnds(words), (std::vector<std::size_t>{0, 1}));
}

std::vector<FlowSize> flowWidths(std::initializer_list<double> widths) {
  std::vector<FlowSize> out;
  for (double w : widths) out.push_back({w, 15});
  return out;
}

TEST(NarrationFlowTest, ArrangeWrapsBeforeAWordThatWouldPassTheWidth) {
  const auto arranged = arrangeFlow(flowWidths({40, 40, 40, 150, 10}), 100.0, 20);
  EXPECT_EQ(arranged.lines, (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_EQ(arranged.origins[2], (FlowPoint{0, 22.5}));
  EXPECT_EQ(arranged.origins[1], (FlowPoint{40, 2.5}));
  EXPECT_EQ(arranged.size, (FlowSize{150, 80}));
  // No width: everything on one line.
  EXPECT_EQ(arrangeFlow(flowWidths({40, 40, 40}), std::nullopt, 20).size, (FlowSize{120, 20}));
  EXPECT_EQ(arrangeFlow({}, 100.0, 20).size, (FlowSize{0, 0}));
}

TEST(NarrationFlowTest, FourLinesCutAtASentenceOrBeforeTheEllipsis) {
  NarrationFlowLayout layout;
  layout.lineHeight = 19;
  // Ten words of 50 in a 100-wide flow: two per line, five lines; the last
  // size is the ellipsis (12 wide).
  auto sizes = flowWidths({50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 12});
  struct Case {
    const char* name;
    std::vector<std::size_t> sentenceEnds;
    std::vector<FlowSize> sizes;
    FlowVisibleWords visible;
    double height;
  };
  const Case cases[] = {
      {"fits", {}, flowWidths({50, 50, 50, 12}), {3, false}, 38},
      {"sentence on line two", {3, 8}, sizes, {4, false}, 38},
      {"no sentence within four lines: the ellipsis needs room", {9}, sizes, {7, true}, 76},
      {"the ellipsis fits after the last word",
       {},
       flowWidths({44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 12}),
       {8, true},
       76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layout.sentenceEnds = c.sentenceEnds;
    const std::vector<FlowSize> words(c.sizes.begin(), c.sizes.end() - 1);
    EXPECT_EQ(layout.visibleWordCount(arrangeFlow(words, 100.0, 19), c.sizes, 100.0), c.visible);
    EXPECT_EQ(layout.sizeThatFits(c.sizes, 100.0), (FlowSize{100, c.height}));
  }
  // Placement: shown words at their origins, the ellipsis after the last
  // shown word, the rest parked below the fourth line.
  layout.sentenceEnds = {};
  const auto placed = layout.place(sizes, 17, 16, 100);
  EXPECT_EQ(placed[0], (FlowPoint{17, 18}));
  EXPECT_EQ(placed[6], (FlowPoint{17, 16 + 57 + 2}));
  EXPECT_EQ(placed[7], (FlowPoint{17, 16 + 76 + 19}));
  EXPECT_EQ(placed.back(), (FlowPoint{17 + 50, 16 + 57 + 2}));
  // An empty narration takes one line and parks the ellipsis.
  EXPECT_EQ(layout.sizeThatFits(flowWidths({12}), 100.0), (FlowSize{100, 19}));
  EXPECT_EQ(layout.place(flowWidths({12}), 0, 0, 100).back(), (FlowPoint{0, 95}));
  // At preview scale 1.5 a line is 28.5 points.
  EXPECT_DOUBLE_EQ(narrationLineHeight(1.0, 1.5), 28.5);
}

// Random words and widths never place more words than given, give no NaN
// origin, and show the ellipsis only when the flow was cut.
TEST(NarrationFlowTest, PropertyRandomWordsAndWidths) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> wordWidth(0, 120);
  std::uniform_int_distribution<int> wordCount(0, 60);
  const double widths[] = {
      0, 1, 50, 356, 1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (int round = 0; round < 300; ++round) {
    const int n = wordCount(random);
    std::vector<FlowSize> sizes;
    for (int i = 0; i < n; ++i) sizes.push_back({wordWidth(random), 15});
    sizes.push_back({9, 15});
    NarrationFlowLayout layout;
    for (int i = 0; i < n; i += 5) layout.sentenceEnds.push_back(static_cast<std::size_t>(i + (round % 5)));
    const double width = widths[round % std::size(widths)];
    const std::vector<FlowSize> words(sizes.begin(), sizes.end() - 1);
    const auto visible = layout.visibleWordCount(arrangeFlow(words, width, 19), sizes, width);
    EXPECT_LE(visible.count, static_cast<std::size_t>(n));
    const auto placed = layout.place(sizes, 0, 0, width);
    ASSERT_EQ(placed.size(), sizes.size());
    for (const auto& point : placed) {
      EXPECT_FALSE(std::isnan(point.x));
      EXPECT_FALSE(std::isnan(point.y));
    }
    const bool ellipsisShown = placed.back().y < 19 * 4;
    EXPECT_EQ(ellipsisShown, visible.cut && visible.count > 0) << "round " << round;
  }
}

}  // namespace
}  // namespace orlune
