#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// The name an activity (a canonical work-type name such as "Coding") is
// shown by: the known names are looked up under "history.activity.<name in
// lower case>" with the stored name as default; any other text comes back
// unchanged. Stored data and comparisons keep the stored name.
std::string localizedHistoryActivityName(std::string_view name, const Localizer& localizer = Localizer{});

}  // namespace orlune
