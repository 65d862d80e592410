#include "ui/you/you_page_layout.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(YouPageLayout, ChoosesTwoColumnsOnlyWhenTheyFit) {
  struct Case {
    double pageWidth;
    double textScale;
    double mainIdeal;
    YouPageArrangement expected;
  };
  using A = YouPageArrangement;
  const Case cases[] = {
      // 680 + 48 + 260 = 988 wanted; the page gives width − 40, capped at 1000.
      {1194, 1.0, 900, A::twoColumns},                                  // the main window's default size
      {1028, 1.0, 900, A::twoColumns},                                  // exactly fits
      {1027, 1.0, 900, A::stacked},    {770, 1.0, 900, A::stacked},     // the minimum size
      {2000, 1.0, 900, A::twoColumns}, {848, 1.0, 300, A::twoColumns},  // a short main column still takes 500
      {847, 1.0, 300, A::stacked},     {960, 1.0, 612, A::twoColumns},   {959, 1.0, 612, A::stacked},
      {2000, 1.35, 900, A::stacked},  // accessibility text sizes
      {2000, 2.0, 900, A::stacked},    {2000, 1.34, 900, A::twoColumns}, {0, 1.0, 0, A::stacked},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(youPageArrangement(c.pageWidth, c.textScale, c.mainIdeal), c.expected)
        << c.pageWidth << " " << c.textScale << " " << c.mainIdeal;
  }
}

TEST(YouPageLayout, ContentWidthIsCappedAndNeverNegative) {
  EXPECT_EQ(youPageContentWidth(2000), 1000);
  EXPECT_EQ(youPageContentWidth(500), 460);
  EXPECT_EQ(youPageContentWidth(10), 0);
  EXPECT_EQ(youTwoColumnIdealWidth(0), 808);
  EXPECT_EQ(youTwoColumnIdealWidth(5000), 988);
}

}  // namespace
}  // namespace orlune
