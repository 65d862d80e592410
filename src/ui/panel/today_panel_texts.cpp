#include "ui/panel/today_panel_texts.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace orlune {

namespace {

// A formatter of a fixed pattern, locale and zone, kept per thread while
// they stay the same: making one costs far more than formatting.
struct PanelPatternFormatter {
  std::string pattern;
  std::string locale;
  std::string zone;
  std::unique_ptr<icu::SimpleDateFormat> formatter;
};

std::string panelFormatPattern(PanelPatternFormatter& cached, const char* pattern, const std::string& locale,
                               const std::string& zone, std::int64_t ms) {
  if (!cached.formatter || cached.pattern != pattern || cached.locale != locale || cached.zone != zone) {
    cached.formatter.reset();
    const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto formatter =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
    if (U_FAILURE(status)) return {};
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icuLocale, status);
    if (U_FAILURE(status)) return {};
    formatter->adoptCalendar(calendar.release());
    cached = {pattern, locale, zone, std::move(formatter)};
  }
  icu::UnicodeString text;
  cached.formatter->format(static_cast<UDate>(ms), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string englishOrdinalSuffix(std::int64_t n) {
  const std::int64_t r100 = n % 100;
  const std::int64_t r10 = n % 10;
  if (r100 >= 11 && r100 <= 13) return "th";
  if (r10 == 1) return "st";
  if (r10 == 2) return "nd";
  if (r10 == 3) return "rd";
  return "th";
}

std::string monthDayOrdinalText(std::int64_t ms, const Calendar& calendar, const std::string& locale) {
  thread_local PanelPatternFormatter month;
  const int day = calendar.components(ms).day;
  return panelFormatPattern(month, "MMMM", locale, calendar.zoneIdentifier(), ms) + " " +
         std::to_string(day) + englishOrdinalSuffix(day);
}

}  // namespace orlune
