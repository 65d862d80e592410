#pragma once

namespace orlune {

// The two arrangements of the You page: the article beside the summary card,
// or one column with the card under the Overview heading.
enum class YouPageArrangement { twoColumns, stacked };

// The page's fixed measures, in pixels.
struct YouPageMetrics {
  static constexpr double maxWidth = 1040;
  static constexpr double sidePadding = 20;
  static constexpr double topPadding = 123;
  static constexpr double bottomPadding = 32;
  static constexpr double pageSpacing = 24;
  static constexpr double columnGap = 48;
  static constexpr double mainColumnMinWidth = 500;
  static constexpr double mainColumnMaxWidth = 680;
  static constexpr double cardWidth = 260;
  static constexpr double chapterSpacing = 40;
  static constexpr double chapterInnerSpacing = 12;
  static constexpr double partSpacing = 8;
  // Desktop text scales at or above this stand for the accessibility text
  // sizes: the page is then always one column.
  static constexpr double accessibilityTextScale = 1.35;
};

// The width the arrangement gets: the page width capped at the maximum,
// less the side paddings; never negative.
double youPageContentWidth(double pageWidth);

// The width the two-column arrangement wants: the main column's natural
// width held between its minimum and maximum, the gap and the card.
double youTwoColumnIdealWidth(double mainColumnIdealWidth);

// Fits first: two columns when their ideal width fits the content width,
// else one; always one column at accessibility text scales.
YouPageArrangement youPageArrangement(double pageWidth, double textScale, double mainColumnIdealWidth);

}  // namespace orlune
