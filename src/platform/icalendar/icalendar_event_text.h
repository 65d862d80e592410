#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/icalendar/icalendar_records.h"

// libical's own name for a component, so that this header needs none of it.
typedef struct icalcomponent_impl icalcomponent;

namespace orlune {

// What one VEVENT says besides its times, read the same way wherever the
// VEVENT comes from (a calendar file, the desktop's calendar service).

// The first bytes of text, at most maxBytes, never ending inside a UTF-8
// sequence.
std::string icalendarTextPrefix(std::string_view text, std::size_t maxBytes);

// Busy, free, tentative or out of office: X-MICROSOFT-CDO-BUSYSTATUS when it
// says, else TRANSP (transparent is free), else busy.
IcalendarAvailability icalendarAvailability(icalcomponent* vevent);

// Everything of one VEVENT but its occurrences: UID, RECURRENCE-ID as
// written, texts (UTF-8 repaired, NFC, each cut to maxTextBytes),
// attendees and organiser with their participation, availability and
// whether it is cancelled.
IcalendarEvent icalendarEventText(icalcomponent* vevent, std::uint64_t maxTextBytes);

// Bounds the text of an event times its occurrences: over the bound, every
// text is cut to an even share; still over, it is too large (and to be left
// out).
enum class IcalendarSeriesTextBound { fits, shortened, tooLarge };
IcalendarSeriesTextBound boundIcalendarSeriesText(IcalendarEvent& event, std::uint64_t maxSeriesTextBytes);

}  // namespace orlune
