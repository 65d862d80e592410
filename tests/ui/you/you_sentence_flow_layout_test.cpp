#include "ui/you/you_sentence_flow_layout.h"

#include <gtest/gtest.h>

#include <random>

namespace orlune {
namespace {

using M = YouFlowItemMetrics;

// Words 19 high with the baseline at 15, on 23-high lines.
constexpr double kLine = 23;
M word(double width) { return {width, 19, 15}; }

TEST(YouSentenceFlowLayout, BreaksLinesOnOneBaseline) {
  struct Case {
    const char* name;
    std::vector<M> items;
    double width;
    std::vector<PointF> offsets;
    double sizeWidth;
    double sizeHeight;
  };
  // Line height 23 from words 19 high: half leading 2, baseline 17 from a
  // line's top, each word's top 2 below it.
  const Case cases[] = {
      {"nothing", {}, 100, {}, 0, 0},
      {"trigger alone is one line", {{14, 14, 11}}, 100, {{0, 4.5}}, 14, kLine},
      {"fits on one line", {word(30), word(40), {50, 19, 15}}, 200, {{0, 2}, {30, 2}, {70, 2}}, 120, kLine},
      {"wraps between chunks",
       {word(60), word(50), word(40), word(30)},
       120,
       {{0, 2}, {60, 2}, {0, 25}, {40, 25}},
       110,
       2 * kLine},
      {"a chunk wider than the line stands alone",
       {word(30), {100, 38, 15}, word(20), word(20)},  // wrapped to the line width
       100,
       {{0, 2}, {0, 25}, {0, 65}, {20, 65}},
       100,
       86},  // the wrapped chunk reaches 23 below its baseline, then a plain line
      {"tall trigger on the first line lowers the baseline",
       {word(30), {40, 30, 26}},
       200,
       {{0, 11}, {30, 0}},
       70,
       32},
      {"tall trigger on a later line spaces nothing",
       {word(80), word(80), {40, 30, 26}},
       130,
       {{0, 2}, {0, 25}, {80, 14}},
       120,
       2 * kLine},
  };
  for (const auto& c : cases) {
    const YouFlowArrangement got = youBreakFlowLines(c.items, c.width, kLine);
    EXPECT_EQ(got.offsets, c.offsets) << c.name;
    EXPECT_DOUBLE_EQ(got.width, c.sizeWidth) << c.name;
    EXPECT_DOUBLE_EQ(got.height, c.sizeHeight) << c.name;
  }
}

// Measures pieces by a fixed table; a piece offered less than its width
// wraps into as many 19-high lines as it needs.
struct TableMeasure {
  std::vector<M> ideal;
  int calls = 0;
  YouFlowItemMetrics operator()(int index, const YouFlowProposal& proposal) {
    ++calls;
    M m = ideal[static_cast<std::size_t>(index)];
    if (proposal.width && *proposal.width < m.width) {
      const double lines = std::ceil(m.width / std::max(*proposal.width, 1.0));
      m = {*proposal.width, 19 * lines, m.firstBaseline};
    }
    return m;
  }
};

TEST(YouSentenceFlowLayout, KeepsTheArrangementOfTheLastWidth) {
  TableMeasure table{{word(60), word(50), {200, 19, 15}, word(20)}};
  const YouSentenceFlowLayout layout(kLine);
  YouSentenceFlowLayout::Cache cache;
  const auto measure = [&table](int i, const YouFlowProposal& p) { return table(i, p); };
  const auto size = layout.sizeThatFits(120.0, 4, measure, cache);
  EXPECT_DOUBLE_EQ(size.width, 120);  // the whole proposed width
  const int measured = table.calls;
  EXPECT_EQ(layout.arrangement(120.0, 4, measure, cache).offsets.size(), 4u);
  EXPECT_EQ(table.calls, measured);  // placement at the same width measures nothing
  // The over-wide piece is offered the line width, unspecified height.
  EXPECT_EQ(cache.arrangement->proposals[2], (YouFlowProposal{120.0, std::nullopt}));
  EXPECT_EQ(cache.arrangement->proposals[0], (YouFlowProposal{60.0, 19.0}));
  // No width: one line, as wide as every piece together.
  const auto unbounded = layout.sizeThatFits(std::nullopt, 4, measure, cache);
  EXPECT_DOUBLE_EQ(unbounded.width, 330);
  EXPECT_DOUBLE_EQ(unbounded.height, kLine);
  EXPECT_GT(table.calls, measured);
  YouSentenceFlowLayout::invalidate(cache);
  EXPECT_EQ(cache, YouSentenceFlowLayout::Cache{});
}

// Random chunk metrics and widths: pieces of a line never overlap, lines
// never overlap, everything lies inside the reported size, and the trailing
// group never moves a later line.
TEST(YouSentenceFlowLayout, RandomMetricsStayInsideAndApart) {
  std::mt19937 random(106);
  std::uniform_real_distribution<double> widths(4, 140);
  for (int round = 0; round < 500; ++round) {
    const int n = static_cast<int>(random() % 12);
    std::vector<M> items;
    for (int i = 0; i < n; ++i) {
      const double height = (random() % 6 == 0) ? 19 * (1 + random() % 3) : 19;
      items.push_back({widths(random), height, 15});
    }
    if (!items.empty() && random() % 2 == 0) items.back() = {widths(random), 10 + random() % 40 * 1.0, 8};
    const double lineWidth = 30 + random() % 300;
    const auto got = youBreakFlowLines(items, lineWidth, kLine);
    ASSERT_EQ(got.offsets.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const PointF o = got.offsets[i];
      EXPECT_GE(o.x, 0);
      EXPECT_GE(o.y, -1e-9);
      EXPECT_LE(o.x + items[i].width, got.width + 1e-9);
      EXPECT_LE(o.y + items[i].height, got.height + 1e-9);
      if (i > 0 && o.x > 0) {
        // Same line: directly after the one before, on the same baseline.
        EXPECT_DOUBLE_EQ(o.x, got.offsets[i - 1].x + items[i - 1].width);
        EXPECT_DOUBLE_EQ(o.y + items[i].firstBaseline, got.offsets[i - 1].y + items[i - 1].firstBaseline);
      }
      if (o.x > 0) {
        EXPECT_LE(o.x + items[i].width, lineWidth + 1e-9);
      }
    }
    // The same sentence with a small trigger lays its lines the same way.
    if (items.size() >= 2) {
      auto plain = items;
      plain.back() = {items.back().width, 19, 15};
      const auto reference = youBreakFlowLines(plain, lineWidth, kLine);
      if (reference.offsets[0].y == got.offsets[0].y) {
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
          EXPECT_DOUBLE_EQ(got.offsets[i].y, reference.offsets[i].y) << "piece " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orlune
