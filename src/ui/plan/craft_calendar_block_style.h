#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/localization.h"
#include "ui/components/calendar_tint.h"
#include "ui/plan/craft_block_title.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/rgba.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// A colour of a week-canvas tile: a theme colour, or one of the calendar's
// own (its tint's fill or ink, or the colour itself, opaque).
struct CraftTileColor {
  enum class Source { theme, calendarFill, calendarInk, calendarColor };
  Source source = Source::theme;
  ColorRef theme;

  bool operator==(const CraftTileColor&) const = default;

  static constexpr CraftTileColor of(ColorRef color) { return {Source::theme, color}; }
  // The colour in an appearance, for a block of that calendar colour.
  Rgba resolve(ColorAppearance appearance, const calendar_tint::RGB& calendar) const;
};

// How a tile of the week canvas looks in a state: fill, ink (outline and,
// mostly, content), the disc behind the move number, the outline, the
// state's icon and the leading bar.
struct CraftCalendarBlockStyle {
  static constexpr double kCornerRadius = 6;
  static constexpr double kLeadingBarWidth = 3;
  static constexpr double kDash = 4;
  static constexpr double kDashGap = 3;
  static constexpr double kBadgeSide = 16;
  static constexpr double kDotSide = 1.5;

  CraftTileColor fill;
  CraftTileColor ink;
  CraftTileColor badgeDisc;
  CraftTileColor content;  // title, status line and state icon
  CraftTileColor badgeNumber;
  CraftTileColor leadingBar;
  double outlineWidth = 0;
  bool dashed = false;
  bool dotPattern = false;  // "Purple" dots at 0.4 over the fill
  bool hasLeadingBar = false;
  std::optional<IconGlyph> stateIcon;

  bool operator==(const CraftCalendarBlockStyle&) const = default;

  static CraftCalendarBlockStyle of(CraftCanvasBlockState state, CraftCanvasBlockKind kind);
};

// What a tile of the week canvas shows, decided from its block and flags.
struct CraftCalendarBlockContent {
  enum class TitleMode { titleLine, iconsOnly };

  std::optional<std::int64_t> badgeNumber;  // the move number on its disc
  bool showsStateIcon = false;
  bool showsTexts = false;  // none on a compact marker
  TitleMode titleMode = TitleMode::titleLine;
  CraftBlockTitleLine title;              // the icons alone for iconsOnly
  std::optional<std::string> statusLine;  // the status, for hold states past review
  std::optional<std::string> planLine;
  double opacity = 1;  // 0.28 for a proposal not under review
  double spacing = 4;  // between badge, icon and texts
  double horizontalPadding = 4;
  bool centredAtTop = false;  // a compact marker's number

  bool operator==(const CraftCalendarBlockContent&) const = default;

  static CraftCalendarBlockContent of(const CraftCanvasBlockModel& block,
                                      std::optional<std::int64_t> moveNumber, bool isActiveProposal,
                                      bool usesCompactNumberedMarker, const Localizer& localizer);
};

}  // namespace orlune
