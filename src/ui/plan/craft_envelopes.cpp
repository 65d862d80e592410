#include "ui/plan/craft_envelopes.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/rounding.h"
#include "model/planning/craft_queries.h"

namespace orlune {

namespace {

// A Gregorian calendar of the zone that resolves skipped wall times to the
// next valid time and repeated ones to their first occurrence. Each thread
// keeps those of the last few zones it used.
icu::GregorianCalendar* craftEnvelopeCalendar(const Calendar& calendar) {
  struct Entry {
    std::string zone;
    std::unique_ptr<icu::GregorianCalendar> calendar;
  };
  thread_local std::array<Entry, 4> recent;
  thread_local std::size_t next = 0;
  const std::string& zoneID = calendar.zoneIdentifier();
  for (Entry& entry : recent) {
    if (entry.calendar && entry.zone == zoneID) return entry.calendar.get();
  }
  UErrorCode status = U_ZERO_ERROR;
  auto made = std::make_unique<icu::GregorianCalendar>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID)), status);
  if (U_FAILURE(status)) return nullptr;
  made->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  made->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  Entry& slot = recent[next];
  next = (next + 1) % recent.size();
  slot = {zoneID, std::move(made)};
  return slot.calendar.get();
}

// The instant of hour:minute:00 on the date of `date` in the calendar;
// none when ICU cannot place it.
std::optional<double> craftWallTimeOn(double date, int hour, int minute, const Calendar& calendar) {
  icu::GregorianCalendar* icuCalendar = craftEnvelopeCalendar(calendar);
  if (icuCalendar == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icuCalendar->setTime(date, status);
  if (U_FAILURE(status)) return std::nullopt;
  icuCalendar->set(UCAL_HOUR_OF_DAY, hour);
  icuCalendar->set(UCAL_MINUTE, minute);
  icuCalendar->set(UCAL_SECOND, 0);
  icuCalendar->set(UCAL_MILLISECOND, 0);
  const UDate out = icuCalendar->getTime(status);
  if (U_FAILURE(status) || !std::isfinite(out)) return std::nullopt;
  return out;
}

// Whole milliseconds, the fraction dropped.
std::int64_t craftEnvelopeMs(double dateMs) { return truncatedMs(dateMs); }

}  // namespace

CraftInterval craftDefaultEnvelope(std::string_view day, const Calendar& calendar, std::int64_t nowMs) {
  const double date = CraftQueries::dateForDay(day, calendar).value_or(static_cast<double>(nowMs));
  const double start = craftWallTimeOn(date, 8, 0, calendar).value_or(date);
  const auto end = craftWallTimeOn(date, 18, 0, calendar);
  return {craftEnvelopeMs(start), craftEnvelopeMs(end ? *end : start + 36'000'000.0)};
}

CraftInterval craftDefaultEnvelope(std::string_view day, const Calendar& calendar) {
  return craftDefaultEnvelope(day, calendar, SystemClock().nowMs());
}

CraftInterval craftEnvelope(const CraftInterval& envelopeTemplate, std::string_view day,
                            const Calendar& calendar, std::int64_t nowMs) {
  const auto date = CraftQueries::dateForDay(day, calendar);
  if (!date) return craftDefaultEnvelope(day, calendar, nowMs);
  const Calendar::Components from = calendar.components(envelopeTemplate.start);
  const Calendar::Components to = calendar.components(envelopeTemplate.end);
  const auto start = craftWallTimeOn(*date, from.hour, from.minute, calendar);
  const auto end = craftWallTimeOn(*date, to.hour, to.minute, calendar);
  if (!start || !end) return craftDefaultEnvelope(day, calendar, nowMs);
  return {craftEnvelopeMs(*start), craftEnvelopeMs(*end)};
}

CraftInterval craftEnvelope(const CraftInterval& envelopeTemplate, std::string_view day,
                            const Calendar& calendar) {
  return craftEnvelope(envelopeTemplate, day, calendar, SystemClock().nowMs());
}

}  // namespace orlune
