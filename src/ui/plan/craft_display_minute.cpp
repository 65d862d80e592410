#include "ui/plan/craft_display_minute.h"

#include "database/days/day_key.h"

namespace orlune {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t craftCivilDayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

CraftDisplayDay::CraftDisplayDay(std::string_view day, const Calendar& calendar) : calendar_(calendar) {
  if (const auto start = dayStartMs(day, calendar)) {
    const Calendar::Components c = calendar.components(*start);
    civilDay_ = craftCivilDayNumber(c.year, c.month, c.day);
  }
}

double CraftDisplayDay::minute(std::int64_t instant) const {
  const Calendar::Components c = calendar_.components(instant);
  double minute = c.hour * 60.0 + c.minute + (c.second + c.millisecond / 1000.0) / 60.0;
  if (civilDay_)
    minute += 1440.0 * static_cast<double>(craftCivilDayNumber(c.year, c.month, c.day) - *civilDay_);
  return minute;
}

CraftDisplayMinutes CraftDisplayDay::minutes(std::int64_t start, std::int64_t end) const {
  CraftDisplayMinutes out;
  out.start = minute(start);
  const double endMinute = minute(end);
  if (endMinute > out.start) {
    out.end = endMinute;
  } else if (end > start) {
    out.end = out.start + static_cast<double>(end - start) / 60'000.0;
  } else {
    out.end = endMinute;
  }
  return out;
}

double craftDisplayMinute(std::int64_t instant, std::string_view day, const Calendar& calendar) {
  return CraftDisplayDay(day, calendar).minute(instant);
}

CraftDisplayMinutes craftDisplayMinutes(std::int64_t start, std::int64_t end, std::string_view day,
                                        const Calendar& calendar) {
  return CraftDisplayDay(day, calendar).minutes(start, end);
}

}  // namespace orlune
