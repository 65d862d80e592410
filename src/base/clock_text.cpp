#include "base/clock_text.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <memory>

namespace orlune {

namespace {

constexpr const char* kTwelveHourPattern = "h:mm a";
constexpr const char* kTwelveHourWholePattern = "h a";
// The English texts' day periods, whatever the locale.
constexpr const char* kTwelveHourLocale = "en_US_POSIX";

icu::Locale clockIcuLocale(std::string_view locale) {
  const std::string name(locale.empty() ? std::string_view(userClockLocale()) : locale);
  return name.empty() ? icu::Locale::getDefault() : icu::Locale(name.c_str());
}

// What a locale's clock is: its hours and its pattern with minutes, kept per
// thread for the last locale asked (making a pattern generator is costly).
struct ClockLocaleFacts {
  std::string locale;
  bool known = false;
  ClockHours hours = ClockHours::twelve;
  std::string minutePattern = kTwelveHourPattern;
};

const ClockLocaleFacts& clockFacts(std::string_view locale) {
  thread_local ClockLocaleFacts facts;
  if (facts.known && facts.locale == locale) return facts;
  facts = ClockLocaleFacts{std::string(locale), true};
  const icu::Locale where = clockIcuLocale(locale);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(where, status));
  if (U_FAILURE(status) || !generator) return facts;
  const icu::UnicodeString hour = generator->getBestPattern(icu::UnicodeString(u"j"), status);
  if (U_FAILURE(status)) return facts;
  // Quoted literals ("'Uhr'") hold no pattern letters that matter here.
  bool quoted = false;
  bool twentyFour = false;
  for (int32_t i = 0; i < hour.length(); ++i) {
    const char16_t c = hour.charAt(i);
    if (c == u'\'') quoted = !quoted;
    if (!quoted && (c == u'H' || c == u'k')) twentyFour = true;
  }
  if (!twentyFour) return facts;
  const icu::UnicodeString minutes = generator->getBestPattern(icu::UnicodeString(u"Hmm"), status);
  if (U_FAILURE(status)) return facts;
  facts.hours = ClockHours::twentyFour;
  facts.minutePattern.clear();
  minutes.toUTF8String(facts.minutePattern);
  return facts;
}

// A formatter of one pattern, locale and zone, kept per thread per use.
struct ClockFormatter {
  std::string pattern;
  std::string locale;
  std::string zone;
  std::unique_ptr<icu::SimpleDateFormat> format;
};

std::string formatClock(ClockFormatter& cached, const std::string& pattern, const std::string& locale,
                        const std::string& zone, double epochMs) {
  if (!cached.format || cached.pattern != pattern || cached.locale != locale || cached.zone != zone) {
    cached.format.reset();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.c_str());
    auto format =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), where, status);
    if (U_FAILURE(status)) return {};
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), where, status);
    if (U_FAILURE(status)) return {};
    format->adoptCalendar(calendar.release());
    cached = {pattern, locale, zone, std::move(format)};
  }
  icu::UnicodeString text;
  cached.format->format(static_cast<UDate>(epochMs), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The locale a clock's texts are formatted in: the English day periods on
// a twelve-hour clock, the locale itself on a twenty-four-hour one.
std::string formattingLocale(const ClockLocaleFacts& facts, std::string_view locale) {
  if (facts.hours == ClockHours::twelve) return kTwelveHourLocale;
  return clockIcuLocale(locale).getName();
}

}  // namespace

std::string clockLocaleOfPosixLocale(std::string_view value) {
  // "de_DE.UTF-8@euro": the language and territory; the codeset and
  // modifier say nothing about the clock.
  std::string name(value.substr(0, value.find_first_of(".@")));
  if (name.empty() || name == "C" || name == "POSIX") return {};
  return name;
}

const std::string& userClockLocale() {
  static const std::string locale = [] {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') return clockLocaleOfPosixLocale(value);
    }
    return std::string();
  }();
  return locale;
}

ClockHours clockHours(std::string_view locale) { return clockFacts(locale).hours; }

std::string clockMinutePattern(std::string_view locale) { return clockFacts(locale).minutePattern; }

std::string clockTimeText(std::int64_t epochMs, const Calendar& calendar, std::string_view locale) {
  const ClockLocaleFacts& facts = clockFacts(locale);
  thread_local ClockFormatter cached;
  return formatClock(cached, facts.minutePattern, formattingLocale(facts, locale), calendar.zoneIdentifier(),
                     static_cast<double>(epochMs));
}

std::string clockMinuteText(std::int64_t minuteOfDay, bool dropsWholeHourMinutes, std::string_view locale) {
  const std::int64_t ofDay = ((minuteOfDay % 1440) + 1440) % 1440;
  const ClockLocaleFacts& facts = clockFacts(locale);
  const bool whole = dropsWholeHourMinutes && ofDay % 60 == 0 && facts.hours == ClockHours::twelve;
  thread_local ClockFormatter minutes;
  thread_local ClockFormatter hours;
  return formatClock(whole ? hours : minutes, whole ? kTwelveHourWholePattern : facts.minutePattern,
                     formattingLocale(facts, locale), "GMT", static_cast<double>(ofDay) * 60'000.0);
}

std::string clockHourText(std::int64_t hour, std::string_view locale) {
  return clockMinuteText(hour * 60, true, locale);
}

}  // namespace orlune
