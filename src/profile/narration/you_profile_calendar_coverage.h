#pragma once

#include <optional>
#include <string>

#include "base/localization.h"
#include "profile/claims/you_profile_record_history.h"

namespace orlune {

class Calendar;

// The opening of a calendar-based Record line when the calendar was read on
// fewer days (or weeks) than the Record heading counts: "In the 4 weeks your
// calendar was read". None when the calendar covers as much as the heading.
// `calendarDays` holds the active days whose facts carry calendar meetings.
std::optional<std::string> youProfileCalendarCoverageOpening(const YouProfileRecordHistory& calendarDays,
                                                             const YouProfileRecordHistory& record,
                                                             const Calendar& calendar,
                                                             const Localizer& localizer);

}  // namespace orlune
