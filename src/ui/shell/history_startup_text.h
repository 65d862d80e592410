#pragma once

#include "base/localization.h"

namespace orlune {

// The start-up status item's tooltip, the start-up window's text and its
// progress indicator's spoken label.
inline constexpr LocalizedString kCatchingUpOnHistory{
    "Catching up on your history", "Catching up on your history",
    "Indeterminate startup state while stored task groups are rebuilt"};

}  // namespace orlune
