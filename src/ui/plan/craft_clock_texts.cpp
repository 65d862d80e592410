#include "ui/plan/craft_clock_texts.h"

#include <cmath>
#include <cstdio>

namespace orlune {

namespace {

std::string craftTwelveHourText(std::int64_t minuteOfDay, bool withMinutes) {
  const std::int64_t hour = minuteOfDay / 60;
  const std::int64_t minute = minuteOfDay % 60;
  std::int64_t twelve = hour % 12;
  if (twelve == 0) twelve = 12;
  char text[64];
  const char* half = hour < 12 ? "AM" : "PM";
  if (withMinutes && minute != 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld %s", static_cast<long long>(twelve),
                  static_cast<long long>(minute), half);
  } else {
    std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(twelve), half);
  }
  return text;
}

}  // namespace

std::string craftCanvasHourLabel(double minute) {
  if (!std::isfinite(minute)) return craftTwelveHourText(0, true);
  double ofDay = std::fmod(std::floor(minute), 1440.0);
  if (ofDay < 0) ofDay += 1440.0;
  return craftTwelveHourText(static_cast<std::int64_t>(ofDay), true);
}

std::string craftHourLabel(std::int64_t minute) {
  std::int64_t ofDay = minute % 1440;
  if (ofDay < 0) ofDay += 1440;
  return craftTwelveHourText(ofDay, false);
}

}  // namespace orlune
