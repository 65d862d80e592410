#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

class Calendar;

// Day-key stepping for the profile engine. Days move by the calendar's day
// arithmetic, never by 24-hour units, so daylight-saving changes never shift
// the result.
namespace you_profile_engine {

// The day `days` calendar days after the start of `dayKey` (negative moves
// back); nullopt when the key does not parse or the calendar can't place it.
std::optional<std::string> addingDays(std::string_view dayKey, int days, const Calendar& calendar);

// The Monday of the ISO week holding the day; nullopt when the key does not
// parse.
std::optional<std::string> weekStartDay(std::string_view dayKey, const Calendar& calendar);

}  // namespace you_profile_engine
}  // namespace orlune
