#include "ui/panel/panel_work_bar.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(PanelWorkBarTest, PiecesShareTheWidthLeftByTheGapsWithoutRescaling) {
  const auto stream = TodayPanelMark::stream(StreamColor::teal);
  const auto item = TodayPanelMark::of(TodayPanelMark::Case::item);
  struct Case {
    const char* name;
    std::vector<double> fractions;
    double width;
    std::vector<std::pair<double, double>> pieces;  // x, width
  };
  const Case cases[] = {
      {"three", {0.5, 0.3, 0.2}, 200, {{0, 98}, {100, 58.8}, {160.8, 39.2}}},
      {"one", {1}, 200, {{0, 200}}},
      {"narrower than the gaps",
       {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
       15,
       {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}, {16, 0}, {18, 0}}},
      {"a sliver stays a sliver", {0.999, 0.001}, 300, {{0, 297.702}, {299.702, 0.298}}},
      {"short of one leaves the end empty", {0.25, 0.25}, 102, {{0, 25}, {27, 25}}},
      {"none", {}, 200, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TodayPanelSegment> segments;
    for (std::size_t i = 0; i < c.fractions.size(); ++i)
      segments.push_back({i == 0 ? stream : item, c.fractions[i]});
    const auto pieces = panelWorkBarPieces(segments, c.width);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_NEAR(pieces[i].x, c.pieces[i].first, 1e-9);
      EXPECT_NEAR(pieces[i].width, c.pieces[i].second, 1e-9);
      EXPECT_EQ(pieces[i].mark, segments[i].mark);
    }
  }
}

TEST(PanelWorkBarTest, MarkColoursByContrast) {
  using Case = TodayPanelMark::Case;
  struct Row {
    TodayPanelMark mark;
    ColorRef normal;
    ColorRef increased;
  };
  const Row rows[] = {
      {TodayPanelMark::stream(StreamColor::ochre), streamColor(StreamColor::ochre, false),
       streamColor(StreamColor::ochre, true)},
      {TodayPanelMark::of(Case::item), {ThemeColor::foreground, 0.42}, {ThemeColor::foreground, 0.6}},
      {TodayPanelMark::of(Case::neutral), {ThemeColor::foreground, 0.42}, {ThemeColor::foreground, 0.6}},
      {TodayPanelMark::of(Case::meeting),
       {ThemeColor::workTypeSageInk, 1},
       {ThemeColor::workTypeSageInkIncreased, 1}},
      {TodayPanelMark::of(Case::everythingElse),
       {ThemeColor::foreground, 0.2},
       {ThemeColor::foreground, 0.36}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(panelMarkColor(row.mark, false), row.normal);
    EXPECT_EQ(panelMarkColor(row.mark, true), row.increased);
  }
  EXPECT_NE(streamColor(StreamColor::ochre, false), streamColor(StreamColor::ochre, true));
  EXPECT_EQ(resolveColor(ThemeColor::workTypeSageInkIncreased, ColorAppearance{}), (Rgba{47, 90, 72, 1.0}));
  EXPECT_EQ(resolveColor(ThemeColor::workTypeSageInkIncreased, ColorAppearance{true, true}),
            (Rgba{168, 216, 194, 1.0}));
}

}  // namespace
}  // namespace orlune
