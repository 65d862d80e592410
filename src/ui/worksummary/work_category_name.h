#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// The name a tool category is shown by: one of the 30 stored category names
// (exact, case-sensitive) is looked up under "work.category.<case>" with the
// stored English name as its default; any other text comes back unchanged.
// Stored data, filters and comparisons keep the stored name.
std::string localizedWorkCategoryName(std::string_view name, const Localizer& localizer = Localizer{});

}  // namespace orlune
