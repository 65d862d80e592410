#include "ui/plan/craft_clock_texts.h"

#include <cmath>

#include "base/clock_text.h"

namespace orlune {

std::string craftCanvasHourLabel(double minute) {
  if (!std::isfinite(minute)) return clockMinuteText(0, true);
  double ofDay = std::fmod(std::floor(minute), 1440.0);
  if (ofDay < 0) ofDay += 1440.0;
  return clockMinuteText(static_cast<std::int64_t>(ofDay), true);
}

std::string craftHourLabel(std::int64_t minute) {
  std::int64_t ofDay = minute % 1440;
  if (ofDay < 0) ofDay += 1440;
  return clockHourText(ofDay / 60);
}

}  // namespace orlune
