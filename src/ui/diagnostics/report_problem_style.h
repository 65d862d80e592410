#pragma once

#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"

namespace orlune {

// The report window's measures (logical pixels), text styles and colours.
struct ReportProblemStyle {
  static constexpr double windowWidth = 520;
  static constexpr double windowHeight = 580;
  static constexpr double inset = 24;  // around the screen, on every side

  static constexpr double formSpacing = 20;    // between the form's and the sent screen's items
  static constexpr double reviewSpacing = 12;  // between the review screen's items
  static constexpr double headerSpacing = 8;   // title to subtitle
  static constexpr double fieldSpacing = 4;    // label row to its input
  static constexpr double hintSpacing = 8;     // label to its hint

  static constexpr double whatHappenedMinHeight = 120;
  static constexpr double expectedMinHeight = 64;
  static constexpr double textAreaInset = 4;
  static constexpr double cornerRadius = 10;  // text areas and the report box
  static constexpr double borderWidth = 1;
  static constexpr double reportInset = 12;

  static constexpr TypographyVariant titleStyle = typography::title;
  static constexpr TypographyVariant bodyStyle = typography::body;
  static constexpr TypographyVariant labelStyle = typography::bodyStrong;
  static constexpr TypographyVariant hintStyle = typography::caption;

  static constexpr ColorRef background = theme::contentFill;
  static constexpr ColorRef border = theme::hairline;
  static constexpr ColorRef textAreaFill = theme::foreground3;
  static constexpr ColorRef reportFill = theme::foreground5;
  static constexpr ColorRef message = theme::red;
};

// The yellow notice card of a failed attempt: a round badge with the icon
// beside the wrapped text, a bar in the accent down the leading edge.
struct ReportCalloutStyle {
  static constexpr double padding = 12;
  static constexpr double spacing = 12;  // badge to text
  static constexpr double badgeSize = 30;
  static constexpr double iconSize = 13;
  static constexpr double barWidth = 3;
  static constexpr double cornerRadius = 10;
  static constexpr double hairlineWidth = 0.5;

  static constexpr TypographyVariant textStyle = typography::caption;
  static constexpr ColorRef accent = theme::yellow;
  static constexpr ColorRef badgeTint = theme::amber14;
  static constexpr ColorRef fill = theme::glassCardFill;
  static constexpr ColorRef hairline = theme::glassHairline;
};

}  // namespace orlune
