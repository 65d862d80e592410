#include "database/days/duration_labels.h"

#include <algorithm>

namespace orlune {

namespace {

// value / divisor rounded half away from zero, without overflow.
std::int64_t roundedQuotient(std::int64_t value, std::int64_t divisor) {
  std::int64_t q = value / divisor;
  std::int64_t r = value % divisor;
  if (r >= (divisor + 1) / 2) ++q;
  if (r <= -((divisor + 1) / 2)) --q;
  return q;
}

}  // namespace

std::string compactMinutesText(std::int64_t minutes, const Localizer& localizer) {
  if (minutes < 60) return localizer.format(kCompactMinutesText, {minutes});
  std::string hours = std::to_string(minutes / 60);
  std::int64_t rest = minutes % 60;
  if (rest != 0) return localizer.format(kCompactHoursMinutesText, {hours, rest});
  return localizer.format(kCompactHoursText, {hours});
}

std::string compactSecondsText(std::int64_t seconds, const Localizer& localizer) {
  return localizer.format(kCompactSecondsText, {seconds});
}

std::string compactDuration(std::int64_t ms, const Localizer& localizer) {
  std::int64_t seconds = roundedQuotient(ms, 1000);
  if (seconds < 0) return compactSecondsText(0, localizer);
  if (seconds <= 59) return compactSecondsText(seconds, localizer);
  return compactMinutesText(roundedQuotient(ms, 60'000), localizer);
}

std::string compactDurationRoundedToMinutes(std::int64_t ms, const Localizer& localizer) {
  std::int64_t minutes = roundedQuotient(ms, 60'000);
  if (minutes > 0) return compactMinutesText(minutes, localizer);
  return compactSecondsText(std::max<std::int64_t>(1, roundedQuotient(ms, 1000)), localizer);
}

std::string compactMinutesText(std::int64_t minutes) { return compactMinutesText(minutes, Localizer{}); }
std::string compactSecondsText(std::int64_t seconds) { return compactSecondsText(seconds, Localizer{}); }
std::string compactDuration(std::int64_t ms) { return compactDuration(ms, Localizer{}); }
std::string compactDurationRoundedToMinutes(std::int64_t ms) {
  return compactDurationRoundedToMinutes(ms, Localizer{});
}

}  // namespace orlune
