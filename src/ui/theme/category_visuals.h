#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/icon_glyph.h"

namespace orlune {

// The icon of a category, bucket or activity name (exact match), or the
// fallback question mark when the name is not in the table.
IconGlyph categoryIcon(std::string_view name);
// Whether the table holds the name.
bool categoryIconTableContains(std::string_view name);

// The category names category choosers offer: every category but "Other",
// sorted as the user's locale sorts them, letter case ignored, equal names
// in their first order. Computed once and kept.
const std::vector<std::string>& sortedCategoryNames();

// The names above sorted by the given order (what sortedCategoryNames
// computes with the user's locale).
std::vector<std::string> sortCategoryNames(
    const std::function<int(std::string_view, std::string_view)>& compare);

// A number from a text that does not change across runs and machines, for
// picking a palette slot: h = 31·h + u over the UTF-16 code units with
// 32-bit wrap-around, then the magnitude of the signed result.
std::uint32_t stablePaletteHash(std::string_view text);

}  // namespace orlune
