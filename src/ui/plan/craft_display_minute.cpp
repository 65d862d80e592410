#include "ui/plan/craft_display_minute.h"

#include "database/days/day_key.h"
#include "database/days/day_labels.h"

namespace orlune {

double craftDisplayMinute(std::int64_t instant, std::string_view day, const Calendar& calendar) {
  const Calendar::Components c = calendar.components(instant);
  double minute = c.hour * 60.0 + c.minute + (c.second + c.millisecond / 1000.0) / 60.0;
  if (const auto dayStart = dayStartMs(day, calendar)) {
    const std::string columnDay = dayKey(*dayStart, calendar);
    const std::string instantDay = formatDayKey(c.year, c.month, c.day);
    minute += 1440.0 * static_cast<double>(daysBetweenDayKeys(columnDay, instantDay));
  }
  return minute;
}

CraftDisplayMinutes craftDisplayMinutes(std::int64_t start, std::int64_t end, std::string_view day,
                                        const Calendar& calendar) {
  CraftDisplayMinutes out;
  out.start = craftDisplayMinute(start, day, calendar);
  const double endMinute = craftDisplayMinute(end, day, calendar);
  if (endMinute > out.start) {
    out.end = endMinute;
  } else if (end > start) {
    out.end = out.start + static_cast<double>(end - start) / 60'000.0;
  } else {
    out.end = endMinute;
  }
  return out;
}

}  // namespace orlune
