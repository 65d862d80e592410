#include "ui/plan/craft_canvas_block_tile.h"

#include "ui/theme/theme_tokens.h"

namespace orlune {

CraftCanvasBlockTileStyle CraftCanvasBlockTileStyle::of(CraftCanvasBlockState state,
                                                        CraftCanvasBlockKind kind) {
  using S = CraftCanvasBlockState;
  using T = CraftTileColor;
  CraftCanvasBlockTileStyle style;
  switch (state) {
    case S::scheduled:
      style.fill = {T::Source::calendarFill, {}};
      style.ink = {T::Source::calendarInk, {}};
      break;
    case S::proposedOut:
      style.fill = T::of(theme::amber14);
      style.ink = T::of(theme::yellow);
      style.dashed = true;
      style.outlineWidth = 1;
      style.symbol = IconGlyph::arrowUpRight;
      break;
    case S::proposedIn:
      style.fill = T::of(theme::selectionFill11);
      style.ink = T::of(theme::selectionFill);
      style.outlineWidth = 1.5;
      style.symbol = IconGlyph::arrowUpRight;
      style.symbolTurned = true;
      break;
    case S::proposedHold:
      style.fill = T::of(theme::purple20);
      style.ink = T::of(theme::purple);
      style.outlineWidth = 1;
      style.hasInnerRing = true;
      style.hasHoldStripes = true;
      break;
    case S::staged:
      style.fill = T::of(theme::amber14);
      style.ink = T::of(theme::yellow);
      style.outlineWidth = 0.5;
      style.symbol = IconGlyph::clock;
      break;
    case S::written:
      style.fill = T::of(theme::mint18);
      style.ink = T::of(theme::green);
      style.outlineWidth = 0.5;
      style.symbol = IconGlyph::check;
      break;
    case S::failed:
      style.fill = T::of(theme::tomato12);
      style.ink = T::of(theme::red);
      style.outlineWidth = 1;
      style.symbol = IconGlyph::triangleAlert;
      break;
    case S::unknown:
      style.fill = T::of(theme::amber14);
      style.ink = T::of(theme::yellow);
      style.dashed = true;
      style.outlineWidth = 1;
      style.symbol = IconGlyph::circleQuestionMark;
      break;
    case S::unavailable:
      style.fill = T::of(theme::foreground5);
      style.ink = T::of(theme::tertiaryLabel);
      style.outlineWidth = 0.5;
      style.symbol = IconGlyph::circleMinus;
      break;
  }
  style.hasLeadingBar =
      (state == S::scheduled || state == S::proposedIn) && kind != CraftCanvasBlockKind::orluneHold;
  return style;
}

CraftCanvasBlockTileContent CraftCanvasBlockTileContent::of(const CraftCanvasBlockModel& block,
                                                            bool condensed, bool markerOnly,
                                                            const Localizer& localizer) {
  CraftCanvasBlockTileContent content;
  const bool hold = block.state == CraftCanvasBlockState::proposedHold;
  if (markerOnly) {
    content.body = Body::none;
    return content;
  }
  content.showsSymbol = CraftCanvasBlockTileStyle::of(block.state, block.kind).symbol.has_value();
  content.title = craftBlockTitleText(block);
  if (hold) {
    content.body = Body::titleOnly;
  } else {
    content.body = Body::titleStatusPlan;
    content.status = block.status;
    content.planLine = craftPlanLine(block, localizer);
  }
  content.padding.left = hold ? 12 : (condensed ? 2 : 4);
  content.padding.right = condensed ? 2 : 4;
  content.padding.top = 2;
  content.padding.bottom = 2;
  return content;
}

bool CraftCanvasBlockTileContent::keepsStatus(double tileHeight, double titleHeight,
                                              double smallLineHeight) const {
  if (body != Body::titleStatusPlan) return false;
  double needed = titleHeight + kLineSpacing + smallLineHeight;
  if (planLine) needed += kLineSpacing + smallLineHeight;
  return needed <= tileHeight - padding.top - padding.bottom;
}

}  // namespace orlune
