#pragma once

#include "base/localization.h"

namespace orlune {

// The labels the roster's sort control and the item log's columns share.
inline constexpr LocalizedString kWorkNameOrderLabel{"Name", "Name",
                                                     "WORK sort or column label for alphabetical order"};
inline constexpr LocalizedString kWorkMostTimeLabel{"Most time", "Most time",
                                                    "WORK sort order: longest tracked time first"};
inline constexpr LocalizedString kWorkRecentlyActiveLabel{"Recently active", "Recently active",
                                                          "WORK sort order: most recently worked on first"};
inline constexpr LocalizedString kWorkTimeColumnLabel{"Time", "Time",
                                                      "WORK sort or column label for tracked time"};

}  // namespace orlune
