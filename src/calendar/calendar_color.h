#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// A calendar's colour in the sRGB colour space, each channel nominally 0–1.
struct CalendarColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool operator==(const CalendarColor&) const = default;
};

// Reads the colour texts calendar files and folders carry: "#RGB",
// "#RRGGBB", "#RRGGBBAA" (alpha ignored; the "#" may be missing) and the
// CSS colour names, letter case ignored. Nothing for anything else.
std::optional<CalendarColor> parseCalendarColor(std::string_view text);

// "#" and the three channels as two upper-case hexadecimal digits each
// (each channel clamped to 0–1, times 255, halves away from zero); nothing
// without a colour.
std::optional<std::string> calendarColorHex(const std::optional<CalendarColor>& color);

}  // namespace orlune
