#pragma once

#include <string>

#include "base/localization.h"
#include "calendar/calendar_source_name.h"

namespace orlune {

// The one wording of a calendar that cannot be read, for every page that
// says so (the Today panel, Plan, Settings, onboarding): it names what
// cannot be read, the desktop's calendar service or the calendar folder.

// "your desktop's calendars (Evolution Data Server)", "the calendar folder
// ~/calendars", or "the calendar folder" when none is chosen.
std::string calendarSourcePhrase(const CalendarSourceName& source, const Localizer& localizer);

// "Orlune can't read <what>."
std::string calendarUnreadableSentence(const CalendarSourceName& source, const Localizer& localizer);

// "Orlune couldn't read <what> this time." (a read that failed, to be tried
// again).
std::string calendarReadFailedSentence(const CalendarSourceName& source, const Localizer& localizer);

// What to do about it, for the pages with room for it: the service's
// side, or the folder's.
std::string calendarUnreadableRemedy(const CalendarSourceName& source, const Localizer& localizer);

}  // namespace orlune
