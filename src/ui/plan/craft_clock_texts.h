#pragma once

#include <cstdint>
#include <string>

namespace orlune {

// The plan canvas's clock texts, on the user's clock (clock_text.h).

// A block's start time: "9 AM", "9:30 AM", "12 PM" ("09:00", "09:30" on a
// twenty-four-hour clock). The minute is rounded
// down and wrapped into one day (−60 reads 11 PM, 1500 reads 1 AM); a
// minute that is not finite reads as midnight.
std::string craftCanvasHourLabel(double minute);

// The time rail's label of an hour: "9 AM", "12 PM", the minutes dropped
// ("09:00", "12:00" on a twenty-four-hour clock).
// Wraps into one day like craftCanvasHourLabel, so a negative minute never
// reads "-1 AM".
std::string craftHourLabel(std::int64_t minute);

}  // namespace orlune
