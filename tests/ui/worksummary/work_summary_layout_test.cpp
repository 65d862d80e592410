#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/worksummary/work_summary_columns.h"
#include "ui/worksummary/work_summary_stats.h"

namespace orlune {
namespace {

using Columns = WorkSummaryColumns;
using namespace WorkSummaryPresentation;

// A child whose height is its context's value divided by the width.
double areaHeight(const void* context, double width) { return *static_cast<const double*>(context) / width; }

TEST(WorkSummaryColumnsTest, BreakpointScalesWithText) {
  struct Case {
    double scale, width;
    bool sideBySide;
  };
  for (const Case& c : std::vector<Case>{
           {1, 612, true}, {1, 611.9, false}, {1.5, 918, true}, {1.5, 917, false}, {1.2, 734.4, true}}) {
    EXPECT_EQ((Columns{c.scale, 0.5, 12, 0}.sideBySide(c.width)), c.sideBySide) << c.scale << " " << c.width;
  }
}

TEST(WorkSummaryColumnsTest, SizesAndPlacesTwoChildren) {
  const Columns columns{1, 0.5, 20, 24};
  EXPECT_EQ(columns.leadingWidth(700), 340);
  EXPECT_EQ(columns.trailingWidth(700), 340);
  EXPECT_EQ(columns.leadingWidth(701), 340);
  EXPECT_EQ(columns.trailingWidth(701), 341);
  EXPECT_EQ((Columns{1, 1, 12, 0}.trailingWidth(700)), 0);

  const double area = 68'000;
  const std::vector<Columns::Child> children = {Columns::Child{100, 50, areaHeight, &area},
                                                Columns::Child{80, 30, nullptr, nullptr}};
  EXPECT_EQ(columns.size(children, std::nullopt), (Columns::Size{200, 50}));
  EXPECT_EQ(columns.size(children, 700.0), (Columns::Size{700, 200}));
  EXPECT_EQ(columns.size(children, 400.0), (Columns::Size{400, 170 + 24 + 30}));
  const std::vector<Columns::Child> emptySecond = {Columns::Child{100, 50, nullptr, nullptr},
                                                   Columns::Child{0, 0, nullptr, nullptr}};
  EXPECT_EQ(columns.size(emptySecond, 400.0), (Columns::Size{400, 50}));
  EXPECT_EQ(columns.size({children[0]}, 400.0), (Columns::Size{}));
  EXPECT_TRUE(columns.place({children[0], children[0], children[1]}, {0, 0, 700, 100}).empty());

  EXPECT_EQ(columns.place(children, {10, 5, 701, 200}),
            (std::vector<Columns::Rect>{{10, 5, 340, 200}, {370, 5, 341, 200}}));
  EXPECT_EQ(columns.place(children, {0, 0, 400, 300}),
            (std::vector<Columns::Rect>{{0, 0, 400, 170}, {0, 194, 400, 30}}));
}

TEST(WorkSummaryColumnsTest, StripSegmentsShareTheWidthLessTheGaps) {
  const auto thirds = workSummaryStripRects({1.0 / 3, 1.0 / 3, 1.0 / 3}, 302, 9);
  ASSERT_EQ(thirds.size(), 3u);
  EXPECT_NEAR(thirds[0].width, 99.333, 0.001);
  EXPECT_NEAR(thirds[1].x, 101.333, 0.001);
  EXPECT_NEAR(thirds[2].x + thirds[2].width, 302, 1e-9);
  const auto zero = workSummaryStripRects({0.0, 0.6}, 100, 9);
  EXPECT_EQ(zero[0].width, 0);
  EXPECT_EQ(zero[1].x, 2);
  EXPECT_NEAR(zero[1].width, 58.8, 1e-9);
  EXPECT_EQ(workSummaryStripRects({0.5, 0.5}, 1, 9)[1].width, 0);
  EXPECT_TRUE(workSummaryStripRects({}, 100, 9).empty());
}

TEST(WorkSummaryColumnsTest, ValueColumnFitsTheWidestTextOrKeepsItsLeastWidth) {
  const struct {
    double least;
    std::vector<double> texts;
    double width;
  } cases[] = {
      {64, {}, 64},
      {64, {40.5, 63.9}, 64},
      {64, {40, 71.2, 66}, 72},
      {83.2, {90.01}, 91},
      {64, {std::nan(""), std::numeric_limits<double>::infinity(), 12}, 64},
      {-5, {3}, 3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(workSummaryValueColumnWidth(c.least, c.texts), c.width);
}

TEST(WorkSummaryColumnsTest, FittingColumnsWrapCellsThatDoNotFitSideBySide) {
  const struct {
    double width, cell, gap;
    int count, columns;
  } cases[] = {
      {500, 150, 12, 3, 3},                                              // 3 × 150 + 24 = 474
      {473, 150, 12, 3, 2},                                              // one short of three
      {312, 150, 12, 3, 2}, {311, 150, 12, 3, 1}, {100, 150, 12, 3, 1},  // never fewer than one
      {500, 0, 12, 3, 3},   {500, 150, 12, 0, 0}, {std::nan(""), 150, 12, 3, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workSummaryFittingColumns(c.width, c.cell, c.gap, c.count), c.columns)
        << c.width << " for " << c.count << " of " << c.cell;
  }
}

TEST(WorkSummaryStatsTest, HeadlineFiguresAndPageStates) {
  const auto figures = [](std::int64_t total, std::int64_t credited) {
    WorkGlobalMetrics metrics;
    metrics.totalMs = total;
    metrics.creditedMs = credited;
    const auto f = statFigures(metrics);
    return std::vector<std::string>{f[0].value, f[1].value, f[2].value};
  };
  EXPECT_EQ(figures(0, 0), (std::vector<std::string>{"0m", "0m", "\u2014"}));
  EXPECT_EQ(figures(10'000, 10'000), (std::vector<std::string>{"10s", "10s", "100%"}));
  EXPECT_EQ(figures(10'000, 9'960), (std::vector<std::string>{"10s", "10s", ">99%"}));
  EXPECT_EQ(figures(800, 0), (std::vector<std::string>{"< 1s", "0m", "0%"}));
  EXPECT_EQ(statFigures({})[1].title, "Associated to a Stream");
  EXPECT_EQ(placeholderText(PlaceholderPhase::loading), "Loading recorded activity\u2026");
  EXPECT_EQ(placeholderText(PlaceholderPhase::failed), "Recorded activity could not be loaded.");

  WorkGlobalMetrics full;
  full.totalMs = full.retainedDetailMs = 10;
  WorkGlobalMetrics pruned;
  pruned.totalMs = 10;
  struct Case {
    bool hasLoaded, loadFailed;
    const WorkGlobalMetrics* metrics;
    SummaryPageState state;
  };
  const WorkGlobalMetrics none;
  for (const Case& c : std::vector<Case>{{true, true, &full, SummaryPageState::failed},
                                         {false, true, &full, SummaryPageState::failed},
                                         {false, false, &full, SummaryPageState::loading},
                                         {true, false, &none, SummaryPageState::noUsableDetail},
                                         {true, false, &pruned, SummaryPageState::noUsableDetail},
                                         {true, false, &full, SummaryPageState::full}}) {
    EXPECT_EQ(summaryPageState(c.hasLoaded, c.loadFailed, *c.metrics), c.state)
        << c.hasLoaded << c.loadFailed;
  }
}

TEST(WorkSummaryStatsTest, KeysActOnKeyUpOnlyAndPassOnWithModifiers) {
  using A = HistoryKeyActivation;
  using K = HistoryKey;
  using P = HistoryKeyPhase;
  struct Case {
    K key;
    P phase;
    HistoryKeyModifiers modifiers;
    A expected;
  };
  HistoryKeyModifiers caps;
  caps.capsLock = true;
  HistoryKeyModifiers command;
  command.meta = true;
  HistoryKeyModifiers shift;
  shift.shift = true;
  for (const Case& c : std::vector<Case>{{K::space, P::down, {}, A::consumed},
                                         {K::space, P::repeat, {}, A::consumed},
                                         {K::space, P::up, {}, A::activate},
                                         {K::returnKey, P::down, {}, A::consumed},
                                         {K::returnKey, P::up, caps, A::activate},
                                         {K::space, P::up, command, A::ignored},
                                         {K::returnKey, P::down, shift, A::ignored},
                                         {K::other, P::up, {}, A::ignored}}) {
    EXPECT_EQ(summaryKeyActivation(c.key, c.phase, c.modifiers), c.expected);
  }
}

}  // namespace
}  // namespace orlune
