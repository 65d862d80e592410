#include "model/streams/profile_week.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace orlune::ProfileWeek {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivilDate(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// 1 = Monday … 7 = Sunday.
int isoWeekdayOfDays(std::int64_t days) {
  const std::int64_t mondayBased = ((days + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(mondayBased) + 1;
}

int isoWeeksInYear(std::int64_t year) {
  const int jan1 = isoWeekdayOfDays(daysFromCivilDate(year, 1, 1));
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return jan1 == 4 || (leap && jan1 == 3) ? 53 : 52;
}

}  // namespace

int localeFirstWeekday() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::Locale::getDefault(), status));
  if (U_FAILURE(status) || !calendar) return 1;
  const int first = static_cast<int>(calendar->getFirstDayOfWeek(status));
  return U_FAILURE(status) || first < 1 || first > 7 ? 1 : first;
}

int hourOfWeek(std::int64_t epochMs, const Calendar& calendar, int firstWeekday) {
  const auto local = calendar.components(epochMs);
  return local.hour + 24 * ((local.weekday - firstWeekday + 7) % 7);
}

std::string weekKey(std::int64_t epochMs, const Calendar& calendar) {
  // Whole seconds, as the week is taken of the instant in seconds.
  const std::int64_t seconds = epochMs / 1000 - (epochMs % 1000 < 0 ? 1 : 0);
  const auto local = calendar.components(seconds * 1000);
  const std::int64_t days = daysFromCivilDate(local.year, local.month, local.day);
  const int ordinal = static_cast<int>(days - daysFromCivilDate(local.year, 1, 1)) + 1;
  std::int64_t year = local.year;
  int week = (ordinal - isoWeekdayOfDays(days) + 10) / 7;
  if (week < 1) {
    --year;
    week = isoWeeksInYear(year);
  } else if (week > isoWeeksInYear(year)) {
    ++year;
    week = 1;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-W%02d", static_cast<long long>(year), week);
  return text;
}

std::int64_t quarterHourOf(std::int64_t epochMs) {
  constexpr std::int64_t kQuarterMs = 900'000;
  return epochMs / kQuarterMs - (epochMs % kQuarterMs < 0 ? 1 : 0);
}

std::int64_t wholeWeeks(std::int64_t from, std::int64_t to) { return to > from ? (to - from) / kWeekMs : 0; }

double decayedHours(std::int64_t start, std::int64_t end, std::int64_t now) {
  const double hours =
      static_cast<double>(std::max<std::int64_t>(0, end - start)) / static_cast<double>(kHourMs);
  return hours * std::pow(kWeeklyDecay, static_cast<double>(wholeWeeks(start, now)));
}

}  // namespace orlune::ProfileWeek
