#include "ui/you/you_page_layout.h"

#include <algorithm>

namespace orlune {

double youPageContentWidth(double pageWidth) {
  return std::max(0.0, std::min(pageWidth, YouPageMetrics::maxWidth) - 2 * YouPageMetrics::sidePadding);
}

double youTwoColumnIdealWidth(double mainColumnIdealWidth) {
  const double main = std::clamp(mainColumnIdealWidth, YouPageMetrics::mainColumnMinWidth,
                                 YouPageMetrics::mainColumnMaxWidth);
  return main + YouPageMetrics::columnGap + YouPageMetrics::cardWidth;
}

YouPageArrangement youPageArrangement(double pageWidth, double textScale, double mainColumnIdealWidth) {
  if (textScale >= YouPageMetrics::accessibilityTextScale) return YouPageArrangement::stacked;
  return youTwoColumnIdealWidth(mainColumnIdealWidth) <= youPageContentWidth(pageWidth)
             ? YouPageArrangement::twoColumns
             : YouPageArrangement::stacked;
}

}  // namespace orlune
