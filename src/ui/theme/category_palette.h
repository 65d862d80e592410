#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orlune {

// The category display names in the fixed order of the chart palette (not
// the order the categories are declared in).
const std::array<std::string_view, 30>& chartCategoryOrder();

// The chart palette slot of a category name, 0 to 4: its position in the
// fixed order (exact match) modulo 5, else its 64-bit FNV-1a hash modulo 5.
std::size_t categoryPaletteIndex(std::string_view categoryName);

}  // namespace orlune
