#include "ui/plan/craft_day_texts.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

#include "model/planning/craft_queries.h"

namespace orlune {

namespace {

// The two formatters of one zone; making them costs far more than using
// them, so each thread keeps those of the last few zones it used.
struct CraftDayTextFormatters {
  std::string zone;
  std::unique_ptr<icu::SimpleDateFormat> weekday;
  std::unique_ptr<icu::SimpleDateFormat> date;
};

std::unique_ptr<icu::SimpleDateFormat> craftPosixFormatter(const char* pattern, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern, -1, US_INV),
                                                           icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return nullptr;
  formatter->setTimeZone(zone);
  return formatter;
}

const CraftDayTextFormatters* craftDayTextFormatters(const Calendar& calendar) {
  thread_local std::array<CraftDayTextFormatters, 4> recent;
  thread_local std::size_t next = 0;
  const std::string& zoneID = calendar.zoneIdentifier();
  for (const CraftDayTextFormatters& entry : recent) {
    if (entry.weekday && entry.zone == zoneID) return &entry;
  }
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID)));
  CraftDayTextFormatters made{zoneID, craftPosixFormatter("EEEE", *zone),
                              craftPosixFormatter("MMM d", *zone)};
  if (!made.weekday || !made.date) return nullptr;
  CraftDayTextFormatters& slot = recent[next];
  next = (next + 1) % recent.size();
  slot = std::move(made);
  return &slot;
}

std::string craftFormatDay(std::string_view day, const Calendar& calendar, bool weekday) {
  const auto start = CraftQueries::dateForDay(day, calendar);
  const CraftDayTextFormatters* formatters = start ? craftDayTextFormatters(calendar) : nullptr;
  if (formatters == nullptr) return std::string(day);
  icu::UnicodeString text;
  (weekday ? formatters->weekday : formatters->date)->format(*start, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string craftCanvasWeekday(std::string_view day, const Calendar& calendar) {
  return craftFormatDay(day, calendar, true);
}

std::string craftCanvasDate(std::string_view day, const Calendar& calendar) {
  return craftFormatDay(day, calendar, false);
}

}  // namespace orlune
