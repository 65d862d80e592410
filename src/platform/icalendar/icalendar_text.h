#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Joins folded lines in place: a line break (CRLF or a bare LF) followed by
// one space or tab continues the line before it. This runs on the raw bytes,
// before anything reads them as UTF-8, so a character a fold split in two
// comes out whole.
void unfoldIcalendarLines(std::string& text);

// One component of an iCalendar text, from its BEGIN line to the end of its
// END line.
struct IcalendarBlock {
  std::size_t offset = 0;
  std::size_t size = 0;
  bool overridesOccurrence = false;  // a VEVENT with a RECURRENCE-ID line
  std::string uid;                   // a VEVENT's UID as written (empty: none)
  bool operator==(const IcalendarBlock&) const = default;
};

struct IcalendarLayout {
  std::vector<IcalendarBlock> timeZones;  // VTIMEZONE components
  std::vector<IcalendarBlock> events;     // VEVENT components, in file order
  bool operator==(const IcalendarLayout&) const = default;
};

// The components of unfolded iCalendar text found directly inside a
// VCALENDAR, or standing alone at the top. Only BEGIN and END lines are
// looked at (names in any case); a component cut off by the end of the text
// runs to the end. `progress` is called every few MiB of a long text.
IcalendarLayout icalendarLayout(std::string_view text, const std::function<void()>& progress = {});

}  // namespace orlune
