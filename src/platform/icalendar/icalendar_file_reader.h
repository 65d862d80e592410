#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "platform/icalendar/icalendar_event_text.h"
#include "platform/icalendar/icalendar_records.h"

namespace orlune {

// Reads the events of one iCalendar file with libical, inside the bounds of
// a request: lines are unfolded first, then each VEVENT is parsed on its
// own (with the file's time zones), so memory follows the largest event,
// not the file. Recurring series are expanded inside the window, without
// their excluded and overridden occurrences.
//
// Single libical calls can run for minutes on hostile rules; this reader
// does not try to stop them. It runs in a process of its own that the app
// kills at its deadline, and reports which VEVENT it is on before touching
// it, so the app can leave that one out when it starts the reader again.
class IcalendarFileReader {
 public:
  struct Sink {
    // Before a VEVENT is parsed: its index in the file and its UID as written.
    std::function<void(std::uint32_t eventIndex, std::string_view uid)> eventBegin;
    std::function<void(IcalendarEvent)> event;
    std::function<void()> progress;  // still working (between long steps)
  };
  struct Result {
    IcalendarFileStatus status = IcalendarFileStatus::read;
    std::array<std::uint32_t, kIcalendarNoticeKinds> notices{};
  };

  // The request gives the mode, the window, the only UID wanted and the
  // limits; `host` is the zone of floating times and dates.
  IcalendarFileReader(const IcalendarReadRequest& request, Calendar host);
  ~IcalendarFileReader();
  IcalendarFileReader(const IcalendarFileReader&) = delete;
  IcalendarFileReader& operator=(const IcalendarFileReader&) = delete;

  // Reads the raw bytes of one file, leaving out the VEVENTs at the
  // `skipped` indexes.
  Result read(std::string text, const std::vector<std::uint32_t>& skipped, const Sink& sink);

  // The time zones of the files read so far, by their text: files of one
  // calendar carry the same VTIMEZONEs, and libical works out a zone's
  // changes only once per zone object.
  struct ZoneCache;

 private:
  const IcalendarReadRequest& request_;
  Calendar host_;
  std::unique_ptr<ZoneCache> zones_;
};

}  // namespace orlune
