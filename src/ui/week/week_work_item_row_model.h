#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/day/thing_summary.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// The palette index of a text: h = 31·h + u over its UTF-16 code units,
// wrapping at 32 bits, then the absolute value of h read as a signed
// 32-bit number, as unsigned (2^31 for the most negative h).
std::uint32_t paletteHash(std::string_view text);

// The share bar's colour of an application: one of blue, green, orange,
// purple, magenta, red and yellow by its bundle identifier's hash, at 60 %.
ColorRef weekBarColor(std::string_view bundleID);

// The part of the bar the fill covers: the percentage limited to 2…100 (not
// a number gives 2), as a fraction.
double weekBarFillFraction(double fillPercent);

// "4 sessions · last Today 09:05"; the singular for exactly one session.
std::string weekThingSessionsLine(const ThingSummary& thing, const std::string& todayKey,
                                  const Calendar& calendar, const Localizer& localizer);

// "3 days" for an item worked on 2 days or more; nothing otherwise.
std::optional<std::string> weekThingDaysBadge(std::int64_t days, const Localizer& localizer);

}  // namespace orlune
