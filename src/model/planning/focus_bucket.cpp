#include "model/planning/focus_bucket.h"

namespace orlune {

std::string_view focusBucketKeyOfHour(int hour) {
  if (hour >= 2 && hour <= 5) return "wee";
  if (hour >= 6 && hour <= 9) return "morning";
  if (hour >= 10 && hour <= 13) return "midday";
  if (hour >= 14 && hour <= 17) return "afternoon";
  if (hour >= 18 && hour <= 21) return "evening";
  return "late";
}

std::string_view focusBucketKey(std::int64_t epochMs, const Calendar& calendar) {
  return focusBucketKeyOfHour(calendar.components(epochMs).hour);
}

}  // namespace orlune
