#include "profile/source/you_profile_named_evidence_functions.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

#include "base/unicode_text.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "services/people/person_key_function.h"

namespace orlune {

namespace {

bool namedEvidenceIsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int namedEvidenceDaysInYear(std::int64_t year) { return namedEvidenceIsLeapYear(year) ? 366 : 365; }

int namedEvidenceDayOfYear(std::int64_t year, int month, int day) {
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int dayOfYear = kDaysBeforeMonth[std::clamp(month, 1, 12) - 1] + day;
  if (month > 2 && namedEvidenceIsLeapYear(year)) ++dayOfYear;
  return dayOfYear;
}

// Weekday (1 = Sunday … 7 = Saturday) of a proleptic Gregorian date.
int namedEvidenceWeekday(std::int64_t year, int month, int day) {
  // Sakamoto's method, valid for any year with floor division.
  static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  std::int64_t y = month < 3 ? year - 1 : year;
  auto floorDiv = [](std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
  };
  std::int64_t value =
      y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) + kMonthOffsets[month - 1] + day;
  std::int64_t zeroIsSunday = ((value % 7) + 7) % 7;
  return static_cast<int>(zeroIsSunday) + 1;
}

// Day of the year (1-based, may be ≤ 0 or past the year's end) on which week
// 1 of the year starts under the rules.
int namedEvidenceFirstWeekStart(std::int64_t year, YouProfileWeekRules rules) {
  const int january1 = namedEvidenceWeekday(year, 1, 1);
  const int offset = ((january1 - rules.firstWeekday) % 7 + 7) % 7;  // days of the week before Jan 1
  const int start = 1 - offset;
  const int daysInNewYear = 7 - offset;
  return daysInNewYear >= std::clamp(rules.minimumDaysInFirstWeek, 1, 7) ? start : start + 7;
}

std::optional<std::int64_t> namedEvidenceInstantArgument(const SqlValue& argument) {
  if (const auto* value = std::get_if<std::int64_t>(&argument)) return *value;
  return std::nullopt;
}

std::optional<std::string_view> namedEvidenceTextArgument(const SqlValue& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) return std::string_view(*text);
  if (const auto* blob = std::get_if<Blob>(&argument)) {
    std::string_view bytes(reinterpret_cast<const char*>(blob->bytes.data()), blob->bytes.size());
    if (!isValidUtf8(bytes)) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

YouProfileEraZones::YouProfileEraZones(const std::vector<CivilTimeEra>& eras, const Calendar& calendar)
    : fallback_(calendar) {
  eras_.reserve(eras.size());
  for (const auto& era : eras) {
    eras_.emplace_back(era.fromTs, Calendar::inZone(era.zoneID).value_or(calendar));
  }
  std::stable_sort(eras_.begin(), eras_.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
}

const Calendar& YouProfileEraZones::at(std::int64_t epochMs) const {
  if (eras_.empty()) return fallback_;
  auto after = std::upper_bound(eras_.begin(), eras_.end(), epochMs,
                                [](std::int64_t t, const auto& era) { return t < era.first; });
  if (after == eras_.begin()) return eras_.front().second;
  return std::prev(after)->second;
}

YouProfileWeekRules youProfileLocaleWeekRules(std::string_view locale) {
  const icu::Locale icuLocale =
      locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
  if (icuLocale.isBogus()) return {};
  UErrorCode status = U_ZERO_ERROR;
  const icu::GregorianCalendar calendar(icuLocale, status);
  if (U_FAILURE(status)) return {};
  const int first = static_cast<int>(calendar.getFirstDayOfWeek(status));
  const int minimum = calendar.getMinimalDaysInFirstWeek();
  if (U_FAILURE(status) || first < 1 || first > 7 || minimum < 1 || minimum > 7) return {};
  return {first, minimum};
}

YouProfileWeekOfYear youProfileWeekOfYear(std::int64_t year, int month, int day, YouProfileWeekRules rules) {
  const int dayOfYear = namedEvidenceDayOfYear(year, month, day);
  const int start = namedEvidenceFirstWeekStart(year, rules);
  if (dayOfYear < start) {
    const int previousStart = namedEvidenceFirstWeekStart(year - 1, rules);
    const int inPrevious = dayOfYear + namedEvidenceDaysInYear(year - 1);
    return {year - 1, (inPrevious - previousStart) / 7 + 1};
  }
  const int nextStart = namedEvidenceFirstWeekStart(year + 1, rules) + namedEvidenceDaysInYear(year);
  if (dayOfYear >= nextStart) return {year + 1, 1};
  return {year, (dayOfYear - start) / 7 + 1};
}

SqlValue namedEvidenceDayKeyValue(const SqlValue& argument, const YouProfileEraZones& zones) {
  auto instant = namedEvidenceInstantArgument(argument);
  if (!instant) return nullptr;
  return dayKey(*instant, zones.at(*instant));
}

SqlValue namedEvidenceWeekKeyValue(const SqlValue& argument, const YouProfileEraZones& zones,
                                   YouProfileWeekRules rules) {
  auto instant = namedEvidenceInstantArgument(argument);
  if (!instant) return nullptr;
  const auto local = zones.at(*instant).components(*instant);
  const auto week = youProfileWeekOfYear(local.year, local.month, local.day, rules);
  return std::to_string(week.year) + "-" + std::to_string(week.week);
}

SqlValue namedEvidenceTrimmedTitleValue(const SqlValue& argument) {
  auto text = namedEvidenceTextArgument(argument);
  if (!text) return nullptr;
  return trimWhitespaceAndNewlines(*text);
}

void registerNamedEvidenceFunctions(Connection& connection, const YouProfileNamedEvidenceCalendar& calendar,
                                    bool calendarOn, bool peopleOn) {
  auto zones = std::make_shared<const YouProfileEraZones>(CivilTimeEras::load(connection), calendar.calendar);
  connection.registerFunction("orlune_day_key", 1, [zones](std::span<const SqlValue> arguments) {
    return namedEvidenceDayKeyValue(arguments[0], *zones);
  });
  if (!calendarOn) return;
  connection.registerFunction("orlune_trimmed_title", 1, [](std::span<const SqlValue> arguments) {
    return namedEvidenceTrimmedTitleValue(arguments[0]);
  });
  const YouProfileWeekRules rules = calendar.weeks;
  connection.registerFunction("orlune_week_key", 1, [zones, rules](std::span<const SqlValue> arguments) {
    return namedEvidenceWeekKeyValue(arguments[0], *zones, rules);
  });
  if (peopleOn) registerPersonKeyFunction(connection);
}

}  // namespace orlune
