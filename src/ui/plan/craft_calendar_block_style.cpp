#include "ui/plan/craft_calendar_block_style.h"

#include <cmath>

#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

std::uint8_t craftTileChannel(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

Rgba craftTileRgba(const calendar_tint::RGB& colour) {
  return {craftTileChannel(colour.red), craftTileChannel(colour.green), craftTileChannel(colour.blue),
          colour.alpha};
}

}  // namespace

Rgba CraftTileColor::resolve(ColorAppearance appearance, const calendar_tint::RGB& calendar) const {
  switch (source) {
    case Source::theme:
      return resolveColor(theme, appearance);
    case Source::calendarFill:
      return craftTileRgba(calendar_tint::fill(appearance, calendar));
    case Source::calendarInk:
      return craftTileRgba(calendar_tint::ink(appearance, calendar));
    case Source::calendarColor:
      break;
  }
  return craftTileRgba({calendar.red, calendar.green, calendar.blue, 1});
}

CraftCalendarBlockStyle CraftCalendarBlockStyle::of(CraftCanvasBlockState state, CraftCanvasBlockKind kind) {
  using S = CraftCanvasBlockState;
  using T = CraftTileColor;
  const T calendarFill{T::Source::calendarFill, {}};
  const T calendarInk{T::Source::calendarInk, {}};
  CraftCalendarBlockStyle style;
  switch (state) {
    case S::scheduled:
      style.fill = calendarFill;
      style.ink = calendarInk;
      style.hasLeadingBar = true;
      break;
    case S::proposedOut:
      style.fill = T::of(theme::amber14);
      style.ink = T::of(theme::yellow);
      style.badgeDisc = T::of(theme::glassCardFill);
      style.outlineWidth = 1.25;
      style.dashed = true;
      break;
    case S::proposedIn:
      style.fill = T::of(theme::selectionFill11);
      style.ink = T::of(theme::selectionFill);
      style.outlineWidth = 1;
      style.hasLeadingBar = true;
      break;
    case S::proposedHold:
      style.fill = T::of(theme::purple20);
      style.ink = T::of(theme::purple);
      style.outlineWidth = 1;
      style.dotPattern = true;
      style.hasLeadingBar = true;
      break;
    case S::staged:
      style.fill = T::of(theme::amber14);
      style.ink = T::of(theme::yellow);
      style.stateIcon = IconGlyph::clock;
      style.hasLeadingBar = true;
      break;
    case S::written:
      style.fill = T::of(theme::mint18);
      style.ink = T::of(theme::green);
      style.stateIcon = IconGlyph::check;
      style.hasLeadingBar = true;
      break;
    case S::failed:
      style.fill = T::of(theme::tomato12);
      style.ink = T::of(theme::red);
      style.outlineWidth = 1;
      style.stateIcon = IconGlyph::triangleAlert;
      style.hasLeadingBar = true;
      break;
    case S::unknown:
      style.fill = T::of(theme::amber14);
      style.ink = T::of(theme::yellow);
      style.outlineWidth = 1;
      style.dashed = true;
      style.stateIcon = IconGlyph::circleQuestionMark;
      break;
    case S::unavailable:
      style.fill = T::of(theme::foreground5);
      style.ink = T::of(theme::tertiaryLabel);
      style.stateIcon = IconGlyph::circleMinus;
      break;
  }
  if (state != S::proposedOut) style.badgeDisc = style.ink;
  const bool foregroundContent = state == S::proposedHold || state == S::unavailable;
  style.content = foregroundContent ? T::of(theme::foreground) : style.ink;
  style.badgeNumber = state == S::proposedOut ? T::of(theme::yellow) : T::of(theme::selectionInk);
  const bool calendarBar =
      (state == S::scheduled || state == S::proposedIn) && kind != CraftCanvasBlockKind::orluneHold;
  style.leadingBar = calendarBar ? T{T::Source::calendarColor, {}} : style.ink;
  return style;
}

CraftCalendarBlockContent CraftCalendarBlockContent::of(const CraftCanvasBlockModel& block,
                                                        std::optional<std::int64_t> moveNumber,
                                                        bool isActiveProposal, bool usesCompactNumberedMarker,
                                                        const Localizer& localizer) {
  using S = CraftCanvasBlockState;
  CraftCalendarBlockContent content;
  content.badgeNumber = moveNumber;
  const CraftCalendarBlockStyle style = CraftCalendarBlockStyle::of(block.state, block.kind);
  content.showsStateIcon = !usesCompactNumberedMarker && style.stateIcon.has_value();
  content.showsTexts = !usesCompactNumberedMarker;
  if (block.state == S::proposedOut && moveNumber) {
    content.titleMode = TitleMode::iconsOnly;
    content.title.icons = craftBlockKindIcons(block).value_or(std::vector<IconGlyph>{});
  } else {
    content.title = craftBlockTitleText(block);
  }
  switch (block.state) {
    case S::staged:
    case S::written:
    case S::failed:
    case S::unknown:
    case S::unavailable:
      content.statusLine = block.status;
      break;
    default:
      break;
  }
  content.planLine = craftPlanLine(block, localizer);
  const bool proposal =
      block.state == S::proposedOut || block.state == S::proposedIn || block.state == S::proposedHold;
  content.opacity = proposal && !isActiveProposal ? 0.28 : 1;
  content.spacing = usesCompactNumberedMarker ? 0 : 4;
  content.horizontalPadding = usesCompactNumberedMarker ? 0 : 4;
  content.centredAtTop = usesCompactNumberedMarker;
  return content;
}

}  // namespace orlune
