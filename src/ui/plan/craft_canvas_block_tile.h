#pragma once

#include <optional>
#include <string>

#include "base/localization.h"
#include "ui/plan/craft_block_title.h"
#include "ui/plan/craft_calendar_block_style.h"
#include "ui/plan/craft_canvas_block_model.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

// How the roomier tile of the single-day canvas looks in a state: the fill
// and ink of the week's tiles, its own outline widths, move arrows (the
// arrow into the new time is the outward arrow turned half way), an inner
// ring and two stripes for a proposed hold instead of dots, and the
// calendar's bar for its events.
struct CraftCanvasBlockTileStyle {
  static constexpr double kCornerRadius = 10;
  static constexpr double kInnerRingRadius = 7;
  static constexpr double kInnerRingInset = 3;
  static constexpr double kInnerRingWidth = 0.5;
  static constexpr double kInnerRingOpacity = 0.4;
  static constexpr double kLeadingBarWidth = 3;
  static constexpr double kDash = 4;
  static constexpr double kDashGap = 3;
  static constexpr double kStripeWidth = 3;
  static constexpr double kThinStripeWidth = 1;
  static constexpr double kThinStripeOpacity = 0.45;
  static constexpr double kStripeGap = 2;
  static constexpr double kStripeInsetX = 3;
  static constexpr double kStripeInsetY = 5;

  CraftTileColor fill;
  CraftTileColor ink;
  bool dashed = false;
  double outlineWidth = 0;
  std::optional<IconGlyph> symbol;
  bool symbolTurned = false;  // drawn rotated by 180 degrees
  bool hasInnerRing = false;
  bool hasLeadingBar = false;  // the calendar's own colour, opaque
  bool hasHoldStripes = false;

  bool operator==(const CraftCanvasBlockTileStyle&) const = default;

  static CraftCanvasBlockTileStyle of(CraftCanvasBlockState state, CraftCanvasBlockKind kind);
};

// Padding around the tile's content row.
struct CraftTileInsets {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  bool operator==(const CraftTileInsets&) const = default;
};

// What the tile shows for its block and flags. A proposed hold shows its
// title only; other blocks show title, status and plan line, giving up the
// status line first when the tile is too low for all of them.
struct CraftCanvasBlockTileContent {
  static constexpr double kSpacing = 4;      // between symbol and body
  static constexpr double kLineSpacing = 1;  // between the body's lines
  static constexpr double kTitleLineHeight = 16;
  static constexpr double kSmallLineHeight = 13;

  enum class Body { none, titleOnly, titleStatusPlan };

  bool showsSymbol = false;
  Body body = Body::titleStatusPlan;
  CraftBlockTitleLine title;
  std::string status;
  std::optional<std::string> planLine;
  CraftTileInsets padding;

  bool operator==(const CraftCanvasBlockTileContent&) const = default;

  static CraftCanvasBlockTileContent of(const CraftCanvasBlockModel& block, bool condensed, bool markerOnly,
                                        const Localizer& localizer);

  // Whether the status line stays in a tile of that height: the stack of
  // title, status and plan lines (at their natural heights, 1 point apart)
  // fits within the height less the padding. Always false for a body
  // without the status.
  bool keepsStatus(double tileHeight, double titleHeight = kTitleLineHeight,
                   double smallLineHeight = kSmallLineHeight) const;
};

}  // namespace orlune
