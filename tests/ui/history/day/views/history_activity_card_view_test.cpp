#include "ui/history/day/views/history_activity_card_view.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "day_page_test_support.h"

namespace orlune {
namespace {

using day_page_test::dayPageTestApp;
using day_page_test::keepDayPageGrab;

struct ActivityCardRig {
  QApplication& app = dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  HistoryActivityCardView card{theme};
  ActivityCardRig() { card.resize(240, HistoryActivityCardView::kHeight); }
};

TEST(HistoryActivityCardViewTest, BandsFillTheCardInOrderAndReadInOrder) {
  struct Case {
    const char* name;
    std::vector<HistoryActivityShare> activities;
    std::optional<HistoryActivityRemainder> remainder;
    std::vector<double> heights;
    QString spoken;
  };
  const std::vector<Case> cases = {
      {"none, remainder ignored", {}, HistoryActivityRemainder{2, 10, 20}, {132}, "Other 100%"},
      {"90/5/5",
       {{"Coding", 9, 90}, {"Writing", 1, 5}, {"Reading", 1, 5}},
       std::nullopt,
       {80, 26, 26},
       "Coding 90%, Writing 5%, Reading 5%"},
      {"remainder last",
       {{"Coding", 6, 60}, {"Browsing", 3, 30}},
       HistoryActivityRemainder{1, 1, 10},
       // 13.2 raised to 26 overflows by 12.8, given up in proportion to
       // 53.2 and 13.6 above the minimum.
       {79.2 - 12.8 * 53.2 / 66.8, 39.6 - 12.8 * 13.6 / 66.8, 26},
       "Coding 60%, Browsing 30%, 1 more 10%"},
  };
  for (const Case& c : cases) {
    ActivityCardRig rig;
    rig.card.setActivities(c.activities, c.remainder);
    EXPECT_EQ(rig.card.accessibleName(), c.spoken) << c.name;
    const std::vector<double> heights = rig.card.bandHeights();
    ASSERT_EQ(heights.size(), c.heights.size()) << c.name;
    for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], c.heights[i], 1e-9) << c.name;
  }
}

TEST(HistoryActivityCardViewTest, GrabsInBothAppearances) {
  for (const bool dark : {false, true}) {
    ActivityCardRig rig;
    rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    rig.card.setActivities({{"Coding", 50, 50}, {"Meetings", 25, 25}, {"Planning", 15, 15}},
                           HistoryActivityRemainder{3, 10, 10});
    const QImage image = rig.card.grab().toImage();
    EXPECT_EQ(image.height(), HistoryActivityCardView::kHeight);
    keepDayPageGrab(image,
                    dark ? QStringLiteral("activity-card-dark") : QStringLiteral("activity-card-light"));
  }
}

}  // namespace
}  // namespace orlune
