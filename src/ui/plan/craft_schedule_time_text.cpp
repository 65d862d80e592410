#include "ui/plan/craft_schedule_time_text.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock_text.h"

namespace orlune {

namespace {

constexpr LocalizedString kCraftScheduleTimePattern{
    "schedule.time.pattern", "h:mm a",
    "Working schedule: Unicode date-format pattern for one time of day, such as h:mm a for 9:00 AM or HH:mm "
    "for "
    "09:00. Letters are pattern symbols; quote literal text."};

struct CraftScheduleClockEntry {
  std::string pattern;
  std::string locale;
  std::unique_ptr<icu::SimpleDateFormat> formatter;
  std::vector<std::optional<std::string>> texts;  // by minute of the day
};

std::unique_ptr<icu::SimpleDateFormat> craftScheduleFormatter(const std::string& pattern,
                                                              const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                           icu::Locale(locale.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
  return formatter;
}

CraftScheduleClockEntry* craftScheduleClock(const std::string& pattern, std::string_view locale) {
  thread_local std::array<CraftScheduleClockEntry, 4> recent;
  thread_local std::size_t next = 0;
  for (CraftScheduleClockEntry& entry : recent) {
    if (entry.formatter && entry.pattern == pattern && entry.locale == locale) return &entry;
  }
  const std::string localeText(locale);
  auto formatter = craftScheduleFormatter(pattern, localeText);
  // A translated pattern ICU refuses falls back to the English one.
  if (!formatter)
    formatter = craftScheduleFormatter(std::string(kCraftScheduleTimePattern.englishDefault), localeText);
  if (!formatter) return nullptr;
  CraftScheduleClockEntry& slot = recent[next];
  next = (next + 1) % recent.size();
  slot = {pattern, localeText, std::move(formatter), std::vector<std::optional<std::string>>(1440)};
  return &slot;
}

}  // namespace

std::string craftScheduleTimeText(std::int64_t minute, const Localizer& localizer, std::string_view locale) {
  // A translation's pattern when one is loaded, else the user's clock.
  CraftScheduleClockEntry* clock = craftScheduleClock(localizer.translates(kCraftScheduleTimePattern.key)
                                                          ? localizer.text(kCraftScheduleTimePattern)
                                                          : clockMinutePattern(),
                                                      locale);
  if (clock == nullptr) return {};
  const auto ofDay = static_cast<std::size_t>(((minute % 1440) + 1440) % 1440);
  std::optional<std::string>& text = clock->texts[ofDay];
  if (!text) {
    icu::UnicodeString formatted;
    clock->formatter->format(static_cast<UDate>(ofDay) * 60'000.0, formatted);
    formatted.toUTF8String(text.emplace());
  }
  return *text;
}

}  // namespace orlune
