#include "ui/week/week_work_item_row_model.h"

#include <array>
#include <cmath>

#include "base/unicode_text.h"
#include "database/days/day_labels.h"
#include "ui/week/week_texts.h"

namespace orlune {

std::uint32_t paletteHash(std::string_view text) {
  // Unsigned arithmetic wraps by definition; signed overflow would not.
  std::uint32_t h = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const char32_t c = decodeUtf8(text, offset);
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      h = 31u * h + static_cast<std::uint32_t>(0xD800 + (v >> 10));
      h = 31u * h + static_cast<std::uint32_t>(0xDC00 + (v & 0x3FF));
    } else {
      h = 31u * h + static_cast<std::uint32_t>(c);
    }
  }
  return (h & 0x8000'0000u) != 0 ? 0u - h : h;
}

ColorRef weekBarColor(std::string_view bundleID) {
  static constexpr std::array<ThemeColor, 7> kPalette{
      ThemeColor::blue,    ThemeColor::green, ThemeColor::orange, ThemeColor::purple,
      ThemeColor::magenta, ThemeColor::red,   ThemeColor::yellow};
  return {kPalette[paletteHash(bundleID) % kPalette.size()], 0.6};
}

double weekBarFillFraction(double fillPercent) {
  if (std::isnan(fillPercent) || fillPercent < 2) return 0.02;
  if (fillPercent > 100) return 1.0;
  return fillPercent / 100;
}

std::string weekThingSessionsLine(const ThingSummary& thing, const std::string& todayKey,
                                  const Calendar& calendar, const Localizer& localizer) {
  const std::string last = dayAndClockLabel(thing.lastEnd, todayKey, calendar);
  return localizer.format(thing.sessions == 1 ? kWeekSessionLine : kWeekSessionsLine, {thing.sessions, last});
}

std::optional<std::string> weekThingDaysBadge(std::int64_t days, const Localizer& localizer) {
  if (days < 2) return std::nullopt;
  return localizer.format(kWeekDaysBadge, {days});
}

}  // namespace orlune
