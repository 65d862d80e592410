#include "database/days/day_key.h"

#include <cstdlib>

#include "base/integer_text.h"
#include "database/days/date_conversion.h"

namespace orlune {

namespace {

// Pads the decimal digits of v to width w, the sign counted inside the width.
void appendPadded(std::string& out, std::int64_t v, std::size_t width) {
  char digits[24];
  std::size_t n = 0;
  // Magnitude without negating INT64_MIN.
  std::uint64_t magnitude =
      v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t signLength = v < 0 ? 1 : 0;
  if (v < 0) out.push_back('-');
  for (std::size_t used = signLength + n; used < width; ++used) out.push_back('0');
  while (n > 0) out.push_back(digits[--n]);
}

// Limits past which no calendar date exists: keeps lenient resolution inside
// the range the calendar can represent.
constexpr std::int64_t kMaxYear = 1'000'000;
constexpr std::int64_t kMaxMonth = 12 * kMaxYear;
constexpr std::int64_t kMaxDay = 366 * kMaxYear;

}  // namespace

bool DayKeyParts::placeable() const {
  return std::llabs(year) <= kMaxYear && std::llabs(month) <= kMaxMonth && std::llabs(day) <= kMaxDay;
}

std::optional<DayKeyParts> parseDayKeyParts(std::string_view text) {
  std::int64_t values[3];
  int count = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t hyphen = text.find('-', pos);
    if (hyphen == std::string_view::npos) hyphen = text.size();
    std::string_view piece = text.substr(pos, hyphen - pos);
    if (!piece.empty()) {
      if (auto v = parsePlatformInteger(piece)) {
        if (count == 3) return std::nullopt;
        values[count++] = *v;
      }
    }
    pos = hyphen + 1;
  }
  if (count != 3) return std::nullopt;
  return DayKeyParts{values[0], values[1], values[2]};
}

std::string formatDayKey(std::int64_t year, std::int64_t month, std::int64_t day) {
  std::string out;
  out.reserve(10);
  appendPadded(out, year, 4);
  out.push_back('-');
  appendPadded(out, month, 2);
  out.push_back('-');
  appendPadded(out, day, 2);
  return out;
}

std::string dayKey(std::int64_t epochMs, const Calendar& calendar) {
  auto c = calendar.components(epochMs);
  return formatDayKey(c.year, c.month, c.day);
}

std::string dayKeyOfDate(double dateMs, const Calendar& calendar) {
  auto c = calendar.components(day_detail::containingMs(dateMs));
  return formatDayKey(c.year, c.month, c.day);
}

std::optional<std::int64_t> dayStartMs(std::string_view text, const Calendar& calendar) {
  auto parts = parseDayKeyParts(text);
  if (!parts || !parts->placeable()) return std::nullopt;
  double start =
      calendar.instantOf(parts->year, static_cast<int>(parts->month), static_cast<int>(parts->day));
  return day_detail::placedTruncatedMs(start);
}

std::string currentDayKey(std::int64_t nowMs, const Calendar& calendar) {
  return dayKeyOfDate(static_cast<double>(nowMs), calendar);
}

std::string currentDayKey() { return currentDayKey(day_detail::presentMs(), Calendar::current()); }

std::optional<int> weekdayOfDayKey(std::string_view text) {
  auto parts = parseDayKeyParts(text);
  if (!parts || !parts->placeable()) return std::nullopt;
  Calendar utc = Calendar::utc();
  double midnight = utc.instantOf(parts->year, static_cast<int>(parts->month), static_cast<int>(parts->day));
  if (!day_detail::fitsInt64(midnight)) return std::nullopt;
  return utc.components(day_detail::containingMs(midnight)).weekday;
}

}  // namespace orlune
