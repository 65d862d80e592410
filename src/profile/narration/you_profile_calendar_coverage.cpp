#include "profile/narration/you_profile_calendar_coverage.h"

namespace orlune {
namespace {

constexpr LocalizedString kCalendarCoverageWeeks{"In the %lld weeks your calendar was read",
                                                 "In the %lld weeks your calendar was read",
                                                 "YOU calendar Record line opening, when the calendar covers "
                                                 "less than the Record heading: placeholder is a "
                                                 "week count."};
constexpr LocalizedString kCalendarCoverageDays{"Across the %lld days your calendar was read",
                                                "Across the %lld days your calendar was read",
                                                "YOU calendar Record line opening, when the calendar covers "
                                                "less than the Record heading: placeholder is a "
                                                "day count."};
constexpr LocalizedString kCalendarCoverageOneDay{
    "On the one day your calendar was read", "On the one day your calendar was read",
    "YOU calendar Record line opening, when the calendar covers less than the Record heading: one day."};

}  // namespace

std::optional<std::string> youProfileCalendarCoverageOpening(const YouProfileRecordHistory& calendarDays,
                                                             const YouProfileRecordHistory& record,
                                                             const Calendar& calendar,
                                                             const Localizer& localizer) {
  const int calendarWeeks = YouProfileRecordHistory::weekCount(calendar, calendarDays);
  const int recordWeeks = YouProfileRecordHistory::weekCount(calendar, record);
  const auto calendarDayCount =
      static_cast<std::int64_t>(YouProfileRecordHistory::activeDayCount(calendarDays));
  const auto recordDayCount = static_cast<std::int64_t>(YouProfileRecordHistory::activeDayCount(record));
  if (recordWeeks < 2) {
    if (calendarDayCount >= recordDayCount) return std::nullopt;
  } else if (calendarWeeks >= recordWeeks) {
    return std::nullopt;
  }
  if (calendarWeeks >= 2)
    return localizer.format(kCalendarCoverageWeeks, {static_cast<std::int64_t>(calendarWeeks)});
  if (calendarDayCount == 1) return localizer.text(kCalendarCoverageOneDay);
  return localizer.format(kCalendarCoverageDays, {calendarDayCount});
}

}  // namespace orlune
