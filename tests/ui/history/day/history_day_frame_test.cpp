#include <gtest/gtest.h>

#include "ui/history/day/history_activity_bands.h"
#include "ui/history/day/history_day_layout.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {
namespace {

void expectHeights(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

TEST(HistoryActivityBands, HeightsFollowPercentagesWithAMinimum) {
  struct Case {
    std::vector<int> percentages;
    double height;
    double minimum;
    std::vector<double> heights;
  };
  const std::vector<Case> cases = {
      {{60, 40}, 132, 26, {79.2, 52.8}},
      {{90, 5, 5}, 132, 26, {80, 26, 26}},
      {{20, 20, 20, 20, 10, 10}, 132, 26, {22, 22, 22, 22, 22, 22}},
      {{50, 20}, 132, 26, {66, 26.4}},  // 70 %: the card's background shows below
      {{50, -10}, 100, 26, {50, 26}},
      {{100}, 132, -5, {132}},
      {{100, 0}, 132, 0, {132, 0}},
      {{}, 132, 26, {}},
      {{50}, 0, 26, {}},
      {{50}, -3, 26, {}},
  };
  for (const Case& c : cases)
    expectHeights(historyActivityBandHeights(c.percentages, c.height, c.minimum), c.heights);
}

TEST(HistoryActivityBands, BandsListActivitiesThenTheRemainder) {
  const HistoryActivityRemainder three{3, 1000, 12};
  EXPECT_EQ(historyActivityCardBands({}, three),
            (std::vector<HistoryActivityBand>{{"Other", "Other", 100, false}}));
  const std::vector<HistoryActivityShare> shares = {{"Coding", 10, 60}, {"Deep work", 5, 28}};
  EXPECT_EQ(historyActivityCardBands(shares, three,
                                     [](std::string_view label) { return "[" + std::string(label) + "]"; }),
            (std::vector<HistoryActivityBand>{{"Coding", "[Coding]", 60, false},
                                              {"Deep work", "[Deep work]", 28, false},
                                              {"3 more", "3 more", 12, true}}));
  EXPECT_EQ(historyActivityCardBands(shares, std::nullopt).size(), 2u);
  EXPECT_EQ(historyActivityRemainderLabel(1), "1 more");
  EXPECT_EQ(historyActivityRemainderLabel(3), "3 more");
  EXPECT_EQ(historyActivityBandPercentText(40), "40%");
}

TEST(HistoryEmptyDayCard, TodayAndOtherDaysHaveTheirOwnWords) {
  EXPECT_EQ(historyEmptyDayTexts(true),
            (HistoryEmptyDayTexts{"Your day is just getting started",
                                  "Completed workstreams will appear here as the day unfolds."}));
  EXPECT_EQ(
      historyEmptyDayTexts(false),
      (HistoryEmptyDayTexts{"No activity recorded", "There are no completed workstreams for this date."}));
}

TEST(HistoryDayLayout, TheGutterTakesItsColumnFromTheChronology) {
  EXPECT_EQ(historyDayChronologyColumnWidth(1194, false), 994);
  EXPECT_EQ(historyDayChronologyColumnWidth(1194, true), 1162);  // 168 wider
  EXPECT_EQ(historyDayChronologyColumnWidth(150, false), 0);
  EXPECT_EQ(historyDayChronologyColumnWidth(10, true), 0);
  EXPECT_EQ(historyDayChronologyWidth(994), 954);
  EXPECT_EQ(historyDayChronologyWidth(30), 0);
}

// The page's focus when what it shows changes.
class HistoryDayFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HistoryStretchDetail detail;
    detail.identity = kKept;
    presentation.blockCount = 3;
    presentation.stretchDetails = {detail};
    next = {"2025-03-05", {kKept}, {}, true};
    previous = {"2025-03-05", {kKept, kGone}, {}, true};
  }
  const HistoryStretchIdentity kKept{1, 100};
  const HistoryStretchIdentity kGone{2, 200};
  HistoryDayPresentation presentation;
  HistoryDaySourceSnapshot previous;
  HistoryDaySourceSnapshot next;
};

TEST_F(HistoryDayFocusTest, OnTheSameDayAValidFocusStaysUnlessOneIsRestored) {
  const auto source = HistoryDayFocus::source(kKept);
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, source, std::nullopt, presentation),
            (HistoryDayFocusUpdate{source, false}));
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, source, HistoryDayFocus::day(), presentation),
            (HistoryDayFocusUpdate{HistoryDayFocus::day(), false}));
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, std::nullopt, std::nullopt, presentation),
            (HistoryDayFocusUpdate{std::nullopt, false}));
  const auto closeKept = HistoryDayFocus::detailClose(HistoryDayDetailIdentity::ofStretch(kKept));
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, closeKept, std::nullopt, presentation),
            (HistoryDayFocusUpdate{closeKept, false}));
}

TEST_F(HistoryDayFocusTest, OnTheSameDayAnInvalidFocusMovesOrClears) {
  for (const auto& gone :
       {HistoryDayFocus::source(kGone), HistoryDayFocus::tail(kGone), HistoryDayFocus::companion(kGone),
        HistoryDayFocus::detailClose(HistoryDayDetailIdentity::ofStretch(kGone))}) {
    EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, gone, std::nullopt, presentation),
              (HistoryDayFocusUpdate{std::nullopt, true}));
    EXPECT_EQ(
        historyDayFocusAfterSnapshot(previous, next, gone, HistoryDayFocus::source(kKept), presentation),
        (HistoryDayFocusUpdate{HistoryDayFocus::source(kKept), true}));
  }
  // The day's own focus and close control need recorded activity.
  next.hasRecordedActivity = false;
  presentation.blockCount = 0;
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, HistoryDayFocus::day(), std::nullopt, presentation),
            (HistoryDayFocusUpdate{std::nullopt, true}));
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next,
                                         HistoryDayFocus::detailClose(HistoryDayDetailIdentity::day()),
                                         std::nullopt, presentation),
            (HistoryDayFocusUpdate{std::nullopt, true}));
}

TEST_F(HistoryDayFocusTest, AnotherDayTakesTheRestoredFocusButKeepsTheDaysFocus) {
  next.day = "2025-03-06";
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, HistoryDayFocus::source(kKept), std::nullopt,
                                         presentation),
            (HistoryDayFocusUpdate{std::nullopt, true}));
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, HistoryDayFocus::day(),
                                         HistoryDayFocus::source(kKept), presentation),
            (HistoryDayFocusUpdate{HistoryDayFocus::day(), true}));
  next.hasRecordedActivity = false;
  EXPECT_EQ(historyDayFocusAfterSnapshot(previous, next, HistoryDayFocus::day(), std::nullopt, presentation),
            (HistoryDayFocusUpdate{std::nullopt, true}));
}

TEST(HistoryDayLayout, DetailsExistWhileTheirContentDoes) {
  HistoryDayPresentation presentation;
  EXPECT_FALSE(historyDayDetailExists(presentation, HistoryDayDetailIdentity::day()));
  presentation.blockCount = 1;
  EXPECT_TRUE(historyDayDetailExists(presentation, HistoryDayDetailIdentity::day()));
  EXPECT_FALSE(historyDayDetailExists(presentation, HistoryDayDetailIdentity::ofStretch({1, 2})));
  presentation.stretchDetails.push_back({});
  presentation.stretchDetails.back().identity = {1, 2};
  EXPECT_TRUE(historyDayDetailExists(presentation, HistoryDayDetailIdentity::ofStretch({1, 2})));
}

}  // namespace
}  // namespace orlune
