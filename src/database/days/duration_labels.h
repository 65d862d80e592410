#pragma once

#include <cstdint>
#include <string>

#include "base/localization.h"

namespace orlune {

// Compact durations ("12m", "2h", "1h 5m", "45s"), localised through four
// keys with English defaults. The overloads without a Localizer give the
// English texts.

inline constexpr LocalizedString kCompactMinutesText{
    "duration.compact.minutes", "%lldm", "Compact duration in minutes, e.g. 12m. Placeholder: minutes"};
inline constexpr LocalizedString kCompactHoursText{
    "duration.compact.hours", "%@h", "Compact duration in whole hours, e.g. 2h. Placeholder: hours"};
inline constexpr LocalizedString kCompactHoursMinutesText{
    "duration.compact.hoursMinutes", "%@h %lldm",
    "Compact duration in hours and minutes, e.g. 1h 5m. Placeholders: hours, minutes"};
inline constexpr LocalizedString kCompactSecondsText{
    "duration.compact.seconds", "%llds", "Compact duration in seconds, e.g. 45s. Placeholder: seconds"};

// Under 60 (negative included) as minutes, else hours with the remaining
// minutes when there are any.
std::string compactMinutesText(std::int64_t minutes, const Localizer& localizer);
std::string compactSecondsText(std::int64_t seconds, const Localizer& localizer);
// Seconds (rounded half away from zero) up to 59, then minutes rounded half
// away from zero; negative spans read "0s".
std::string compactDuration(std::int64_t ms, const Localizer& localizer);
// Minutes rounded half away from zero; a span under 30 seconds, zero or
// negative shows at least "1s".
std::string compactDurationRoundedToMinutes(std::int64_t ms, const Localizer& localizer);

std::string compactMinutesText(std::int64_t minutes);
std::string compactSecondsText(std::int64_t seconds);
std::string compactDuration(std::int64_t ms);
std::string compactDurationRoundedToMinutes(std::int64_t ms);

}  // namespace orlune
