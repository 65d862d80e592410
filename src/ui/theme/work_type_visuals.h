#pragma once

#include <string_view>

#include "ui/theme/icon_glyph.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/theme_palettes.h"

namespace orlune {

// The colours of a work type: its ink, its fill, and its ink once more.
struct WorkTypeColors {
  ColorRef ink;
  ColorRef fill;
  ColorRef secondInk;

  bool operator==(const WorkTypeColors&) const = default;
};

// The palette entry of a work-type display name (exact match); a name
// outside the table ("Unclassified" among them) is warm gray.
WorkTypeColor workTypePaletteColor(std::string_view workTypeName);
WorkTypeColors workTypeColors(std::string_view workTypeName);
// The icon of a work-type display name; the question mark when unknown.
IconGlyph workTypeIcon(std::string_view workTypeName);

}  // namespace orlune
