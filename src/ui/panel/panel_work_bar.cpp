#include "ui/panel/panel_work_bar.h"

#include <algorithm>

#include "ui/theme/theme_palettes.h"

namespace orlune {

std::vector<PanelWorkBarPiece> panelWorkBarPieces(const std::vector<TodayPanelSegment>& segments,
                                                  double width) {
  std::vector<PanelWorkBarPiece> pieces;
  if (segments.empty()) return pieces;
  const double gaps = static_cast<double>(segments.size() - 1);
  const double share = std::max(0.0, width - kPanelWorkBarGap * gaps);
  double x = 0;
  pieces.reserve(segments.size());
  for (const auto& segment : segments) {
    const double pieceWidth = share * segment.fraction;
    pieces.push_back({x, pieceWidth, segment.mark});
    x += pieceWidth + kPanelWorkBarGap;
  }
  return pieces;
}

ColorRef panelMarkColor(const TodayPanelMark& mark, bool increasedContrast) {
  switch (mark.kind) {
    case TodayPanelMark::Case::stream:
      return streamColor(mark.color, increasedContrast);
    case TodayPanelMark::Case::item:
    case TodayPanelMark::Case::neutral:
      return {ThemeColor::foreground, increasedContrast ? 0.6 : 0.42};
    case TodayPanelMark::Case::meeting:
      return {increasedContrast ? ThemeColor::workTypeSageInkIncreased : ThemeColor::workTypeSageInk, 1.0};
    case TodayPanelMark::Case::everythingElse:
      return {ThemeColor::foreground, increasedContrast ? 0.36 : 0.2};
  }
  return {};
}

ColorRef panelItemRingColor(bool increasedContrast) {
  return {ThemeColor::foreground, increasedContrast ? 0.8 : 0.55};
}

}  // namespace orlune
