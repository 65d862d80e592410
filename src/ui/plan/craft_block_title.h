#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/plan/craft_canvas_block_model.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

// A block's one-line title with the small icons of its kind before it.
struct CraftBlockTitleLine {
  // Inline icons are 11 × 11, drawn in the text's colour, their baseline
  // 1.5 below the text's.
  static constexpr double kIconSide = 11;
  static constexpr double kIconBaselineOffset = -1.5;

  std::vector<IconGlyph> icons;  // the kind's icon, then the video icon
  std::string title;

  bool operator==(const CraftBlockTitleLine&) const = default;
};

// The icons of a block's kind: a 1:1 meeting's user, a group's users, a
// reminder's bell, each followed by the video icon when the event has a
// call; none for a focus hold (whatever its link).
std::optional<std::vector<IconGlyph>> craftBlockKindIcons(const CraftCanvasBlockModel& block);

// The icons and the title; a focus hold's title alone.
CraftBlockTitleLine craftBlockTitleText(const CraftCanvasBlockModel& block);

}  // namespace orlune
