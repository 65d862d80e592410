#include "settings/working_schedule_texts.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <mutex>

#include "base/clock_text.h"

namespace orlune {

namespace {

constexpr std::array<LocalizedString, 7> kWeekdayNames = {{
    {"schedule.weekday.monday", "Mon",
     "Working schedule: abbreviated Monday, in a day range or a day checkbox."},
    {"schedule.weekday.tuesday", "Tue",
     "Working schedule: abbreviated Tuesday, in a day range or a day checkbox."},
    {"schedule.weekday.wednesday", "Wed",
     "Working schedule: abbreviated Wednesday, in a day range or a day checkbox."},
    {"schedule.weekday.thursday", "Thu",
     "Working schedule: abbreviated Thursday, in a day range or a day checkbox."},
    {"schedule.weekday.friday", "Fri",
     "Working schedule: abbreviated Friday, in a day range or a day checkbox."},
    {"schedule.weekday.saturday", "Sat",
     "Working schedule: abbreviated Saturday, in a day range or a day checkbox."},
    {"schedule.weekday.sunday", "Sun",
     "Working schedule: abbreviated Sunday, in a day range or a day checkbox."},
}};

constexpr LocalizedString kDaysRange{
    "schedule.days.range", "%@\u2013%@",
    "Working schedule: consecutive working days sharing the same hours. First placeholder is the first "
    "abbreviated day; second is the last."};
constexpr LocalizedString kTimePattern{
    "schedule.time.pattern", "h:mm a",
    "Working schedule: Unicode date-format pattern for one time of day, such as h:mm a for 9:00 AM or "
    "HH:mm for 09:00. Letters are pattern symbols; quote literal text."};
constexpr LocalizedString kTimeRange{
    "schedule.time.range", "%@\u2013%@",
    "Working schedule: a same-day span of working hours. First placeholder is the start time; second is "
    "the end time."};
constexpr LocalizedString kGroup{
    "schedule.group", "%@ \u00B7 %@",
    "Working schedule: one group of days and their hours. First placeholder is the day or day range; "
    "second is the time range."};
constexpr LocalizedString kGroupsJoin{
    "schedule.groups.join", "%@, %@",
    "Working schedule: joins groups of days with different hours. First placeholder is the groups so far; "
    "second is the next group."};

// A fresh formatter for the pattern in the locale, in GMT; nullptr when ICU
// refuses the pattern.
std::unique_ptr<icu::SimpleDateFormat> timeFormatter(const std::string& pattern, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                           icu::Locale(locale.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
  return formatter;
}

std::string formatMinute(const std::string& pattern, const std::string& locale, int minute) {
  auto formatter = timeFormatter(pattern, locale);
  // A translated pattern ICU refuses falls back to the English one.
  if (!formatter) formatter = timeFormatter(std::string(kTimePattern.englishDefault), locale);
  if (!formatter) return {};
  const int ofDay = ((minute % 1440) + 1440) % 1440;
  icu::UnicodeString text;
  formatter->format(static_cast<UDate>(ofDay) * 60'000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string place(const Localizer& localizer, const LocalizedString& format, std::string first,
                  std::string second) {
  return localizer.format(format, {std::move(first), std::move(second)});
}

}  // namespace

struct WorkingScheduleTexts::Options {
  std::once_flag once;
  std::vector<WorkingTimeOption> start;
  std::vector<WorkingTimeOption> end;
};

std::string WorkingScheduleTexts::displayLocale(const std::optional<std::string>& preferredLocalization) {
  if (!preferredLocalization || preferredLocalization->empty()) return "en";
  return *preferredLocalization;
}

WorkingScheduleTexts::WorkingScheduleTexts(Localizer localizer, std::string displayLocale)
    : localizer_(std::move(localizer)),
      locale_(std::move(displayLocale)),
      options_(std::make_unique<Options>()) {}

WorkingScheduleTexts::~WorkingScheduleTexts() = default;

std::string WorkingScheduleTexts::shortName(ISOWeekday weekday) const {
  return localizer_.text(kWeekdayNames[static_cast<std::size_t>(isoWeekdayNumber(weekday) - 1)]);
}

std::string WorkingScheduleTexts::dayText(const WorkingScheduleDisplayGroup& group) const {
  if (group.weekdays.empty()) return {};
  if (group.weekdays.size() == 1) return shortName(group.weekdays.front());
  return place(localizer_, kDaysRange, shortName(group.weekdays.front()), shortName(group.weekdays.back()));
}

// The translation's pattern when one is loaded, else the user's clock (the
// English default's "h:mm a" on a twelve-hour clock).
std::string WorkingScheduleTexts::timePattern() const {
  return localizer_.translates(kTimePattern.key) ? localizer_.text(kTimePattern) : clockMinutePattern();
}

std::string WorkingScheduleTexts::timeText(int minute) const {
  return formatMinute(timePattern(), locale_, minute);
}

std::string WorkingScheduleTexts::timeRangeText(int startMinute, int endMinute) const {
  const std::string pattern = timePattern();
  return place(localizer_, kTimeRange, formatMinute(pattern, locale_, startMinute),
               formatMinute(pattern, locale_, endMinute));
}

std::string WorkingScheduleTexts::summaryText(const WorkingSchedule& schedule) const {
  std::optional<std::string> summary;
  for (const WorkingScheduleDisplayGroup& group : schedule.displayGroups()) {
    std::string text = place(localizer_, kGroup, dayText(group),
                             timeRangeText(group.range.startMinute, group.range.endMinute));
    summary =
        summary ? place(localizer_, kGroupsJoin, std::move(*summary), std::move(text)) : std::move(text);
  }
  return summary.value_or(std::string{});
}

const std::vector<WorkingTimeOption>& WorkingScheduleTexts::startOptions() const {
  std::call_once(options_->once, [this] {
    for (int minute = 0; minute <= 1410; minute += 30) options_->start.push_back({minute, timeText(minute)});
    for (int minute = 30; minute <= 1440; minute += 30) options_->end.push_back({minute, timeText(minute)});
  });
  return options_->start;
}

const std::vector<WorkingTimeOption>& WorkingScheduleTexts::endOptions() const {
  startOptions();
  return options_->end;
}

}  // namespace orlune
