#include "ui/plan/craft_week_offset.h"

#include "database/days/day_key.h"
#include "stores/day_key_calendar.h"

namespace orlune {

namespace {

constexpr std::int64_t kCraftDayMs = 86'400'000;

std::string craftShiftedDay(const std::string& day, std::int64_t days) {
  const Calendar utc = Calendar::utc();
  const auto start = dayStartMs(day, utc);
  if (!start) return day;
  // Noon of the day, as day labels are dated, so the shift never meets a
  // day's edge.
  const double noon = static_cast<double>(*start) + kCraftDayMs / 2.0;
  return dayKeyOfDate(noon + static_cast<double>(days) * kCraftDayMs, utc);
}

}  // namespace

std::string craftWeekStartDay(std::int64_t nowMs, const Calendar& calendar, std::int64_t offset) {
  const std::string today = dayKey(nowMs, calendar);
  const auto bounds = weekBounds(today);
  const std::string monday = bounds ? bounds->weekStart : today;
  return craftShiftedDay(monday, 7 * offset);
}

std::string craftWeekFriday(const std::string& weekStart) { return craftShiftedDay(weekStart, 4); }

}  // namespace orlune
