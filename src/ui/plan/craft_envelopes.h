#pragma once

#include <cstdint>
#include <string_view>

#include "base/calendar.h"
#include "model/planning/craft_interval.h"

namespace orlune {

// The planning envelope of a day column: the span the day is planned in.
// Wall times are set on the day's date in the calendar's zone; one that a
// daylight-saving change skips becomes the first time after the gap, one it
// repeats its first occurrence.

// 08:00 to 18:00 of the day; for a key that cannot be read, of the day of
// `nowMs` (the present moment in the overload without it).
CraftInterval craftDefaultEnvelope(std::string_view day, const Calendar& calendar, std::int64_t nowMs);
CraftInterval craftDefaultEnvelope(std::string_view day, const Calendar& calendar);

// The day's envelope at the hours and minutes of the template's start and
// end (read in the calendar); the default envelope when the key cannot be
// read.
CraftInterval craftEnvelope(const CraftInterval& envelopeTemplate, std::string_view day,
                            const Calendar& calendar, std::int64_t nowMs);
CraftInterval craftEnvelope(const CraftInterval& envelopeTemplate, std::string_view day,
                            const Calendar& calendar);

}  // namespace orlune
