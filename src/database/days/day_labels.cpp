#include "database/days/day_labels.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/clock_text.h"
#include "database/days/date_conversion.h"
#include "database/days/day_key.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, 7> kShortWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kFullWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kFullMonths = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::string_view kMiddleDot = "\xC2\xB7";   // U+00B7
constexpr std::string_view kEnDash = "\xE2\x80\x93";  // U+2013

Calendar::Components labelComponents(double date) {
  return labelCalendar().components(day_detail::containingMs(date));
}

std::string_view weekdayName(int weekday, DateLabelStyle style) {
  if (weekday < 1 || weekday > 7) return {};
  return style == DateLabelStyle::full ? kFullWeekdays[weekday - 1] : kShortWeekdays[weekday - 1];
}

std::string_view monthNameOf(int month, DateLabelStyle style) {
  if (month < 1 || month > 12) return {};
  return style == DateLabelStyle::full ? kFullMonths[month - 1] : kShortMonths[month - 1];
}

std::string keyOfLabelDate(double date) { return dayKeyOfDate(date, labelCalendar()); }

}  // namespace

const Calendar& labelCalendar() {
  static const Calendar calendar = Calendar::utc();
  return calendar;
}

std::optional<double> dayLabelDate(std::string_view dayKey) {
  auto parts = parseDayKeyParts(dayKey);
  if (!parts || !parts->placeable()) return std::nullopt;
  double date = labelCalendar().instantOf(parts->year, static_cast<int>(parts->month),
                                          static_cast<int>(parts->day), 12);
  if (!day_detail::fitsInt64(date)) return std::nullopt;
  return date;
}

double dayLabelDateAddingDays(double date, int days) { return labelCalendar().addingDays(date, days); }

std::int64_t daysBetweenDayKeys(std::string_view from, std::string_view to) {
  auto a = dayLabelDate(from);
  auto b = dayLabelDate(to);
  if (!a || !b) return 0;
  // Both dates sit at 12:00 UTC, so the difference is whole days.
  return static_cast<std::int64_t>(std::trunc((*b - *a) / static_cast<double>(kDayMs)));
}

std::string dateLabel(double date, DateLabelStyle weekday, DateLabelStyle month) {
  auto c = labelComponents(date);
  std::string out;
  if (weekday != DateLabelStyle::none) out += weekdayName(c.weekday, weekday);
  if (month != DateLabelStyle::none) {
    if (weekday != DateLabelStyle::none) out += ", ";
    out += monthNameOf(c.month, month);
    out += ' ';
    out += std::to_string(c.day);
  }
  return out;
}

std::string relativeDayLabel(std::string_view dayKey, std::string_view todayKey) {
  if (dayKey == todayKey) return "Today";
  if (auto today = dayLabelDate(todayKey)) {
    if (dayKey == keyOfLabelDate(dayLabelDateAddingDays(*today, -1))) return "Yesterday";
  }
  auto date = dayLabelDate(dayKey);
  if (!date) return {};
  return dateLabel(*date, DateLabelStyle::short_, DateLabelStyle::short_);
}

std::string dayTitle(std::string_view dayKey, std::string_view todayKey) {
  auto date = dayLabelDate(dayKey);
  if (!date) return {};
  std::string title = dateLabel(*date, DateLabelStyle::full, DateLabelStyle::full);
  std::string relative = relativeDayLabel(dayKey, todayKey);
  if (relative == "Today" || relative == "Yesterday") {
    std::string out = relative;
    out += ' ';
    out += kMiddleDot;
    out += ' ';
    out += title;
    return out;
  }
  return title;
}

std::string dayLabelWithYear(std::string_view dayKey) {
  auto date = dayLabelDate(dayKey);
  if (!date) return {};
  return dateLabel(*date, DateLabelStyle::none, DateLabelStyle::short_) + ", " +
         std::to_string(labelComponents(*date).year);
}

std::string dayRangeLabel(std::string_view fromKey, std::string_view toKey) {
  auto from = dayLabelDate(fromKey);
  auto to = dayLabelDate(toKey);
  if (!from || !to) return {};
  std::string out = dateLabel(*from, DateLabelStyle::none, DateLabelStyle::short_);
  out += ' ';
  out += kEnDash;
  out += ' ';
  out += dateLabel(*to, DateLabelStyle::none, DateLabelStyle::short_);
  return out;
}

std::string weekRangeLabel(std::string_view startKey) {
  auto start = dayLabelDate(startKey);
  if (!start) return {};
  std::string endKey = keyOfLabelDate(dayLabelDateAddingDays(*start, 6));
  auto end = dayLabelDate(endKey);
  if (!end) return {};
  std::string first = dateLabel(*start, DateLabelStyle::none, DateLabelStyle::short_);
  auto endComponents = labelComponents(*end);
  std::string second = endComponents.month != labelComponents(*start).month
                           ? dateLabel(*end, DateLabelStyle::none, DateLabelStyle::short_)
                           : std::to_string(endComponents.day);
  return first + " - " + second;
}

std::string shortMonthName(std::string_view dayKey) {
  auto date = dayLabelDate(dayKey);
  if (!date) return {};
  return std::string(monthNameOf(labelComponents(*date).month, DateLabelStyle::short_));
}

std::string monthName(std::string_view dayKey) {
  auto date = dayLabelDate(dayKey);
  if (!date) return {};
  return std::string(monthNameOf(labelComponents(*date).month, DateLabelStyle::full));
}

std::string clockText(std::int64_t epochMs, const Calendar& zone) {
  auto c = zone.components(epochMs);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", c.hour, c.minute);
  return buffer;
}

std::string dayAndClockLabel(std::int64_t epochMs, const std::optional<std::string>& todayKey,
                             const Calendar& zone) {
  std::string key = dayKey(epochMs, zone);
  std::string today;
  if (todayKey) {
    today = *todayKey;
  } else {
    today = currentDayKey(day_detail::presentMs(), zone);
  }
  return relativeDayLabel(key, today) + " " + clockTimeText(epochMs, zone);
}

}  // namespace orlune
