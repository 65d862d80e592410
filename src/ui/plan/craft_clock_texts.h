#pragma once

#include <cstdint>
#include <string>

namespace orlune {

// The plan canvas's fixed twelve-hour clock texts (never localised).

// A block's start time: "9 AM", "9:30 AM", "12 PM". The minute is rounded
// down and wrapped into one day (−60 reads 11 PM, 1500 reads 1 AM); a
// minute that is not finite reads as midnight.
std::string craftCanvasHourLabel(double minute);

// The time rail's label of an hour: "9 AM", "12 PM", the minutes dropped.
// Wraps into one day like craftCanvasHourLabel, so a negative minute never
// reads "-1 AM".
std::string craftHourLabel(std::int64_t minute);

}  // namespace orlune
