#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/icalendar/icalendar_records.h"
#include "platform/icalendar/icalendar_wire.h"

namespace orlune {

// The stream between the app and its desktop-calendar bridge (the program
// that talks to the desktop's calendar service, Evolution Data Server, for
// the app): the frames of icalendar_wire.h, with types of their own.
//
// The app sends one request at a time and reads frames until the request's
// reply; the bridge may send notices at any moment, also between the frames
// of a reply.
enum class EdsFrameType : std::uint8_t {
  request = 40,  // app → bridge: one EdsRequest

  calendarBegin = 41,  // bridge: the calendar at this index of the request is next
  seriesBegin = 42,    // bridge: the series with this UID of the current calendar is next
  event = 43,          // bridge: one IcalendarEvent of the current calendar
  calendarEnd = 44,    // bridge: the current calendar is done, with its status
  reply = 45,          // bridge: the request is done (EdsReply)

  changed = 50,         // bridge, any time: events of this calendar changed
  sourcesChanged = 51,  // bridge, any time: calendars were added, changed or removed
};

std::string encodeEdsFrame(EdsFrameType type, std::string_view payload);
inline bool isEdsFrame(const IcalendarFrame& frame, EdsFrameType type) {
  return static_cast<std::uint8_t>(frame.type) == static_cast<std::uint8_t>(type);
}

// How much of the calendar service's data one request may take in. The
// bridge leaves out what is over a bound (with a notice to its log), and
// fails a read that passes the bounds of a read as a whole.
struct EdsReadLimits {
  std::uint64_t maxCalendars = 500;
  std::uint64_t maxObjectsPerCalendar = 100000;  // components one range query may return
  std::uint64_t maxTextBytes = 64u << 10;        // per text field
  std::uint64_t maxInstancesPerSeries = 5000;    // inside the window
  std::uint64_t maxSeriesTextBytes = 2u << 20;   // one event's text times its occurrences
  std::uint64_t maxReadOccurrences = 200000;
  std::uint64_t maxReadTextBytes = 64ull << 20;  // text times occurrences, all events of one read
  bool operator==(const EdsReadLimits&) const = default;
};

// One series of one calendar, left out of reads (it once took the bridge
// past its deadline).
struct EdsSeriesKey {
  std::string calendarUid;
  std::string uid;
  bool operator==(const EdsSeriesKey&) const = default;
  auto operator<=>(const EdsSeriesKey&) const = default;
};

struct EdsRequest {
  enum class Kind : std::uint8_t {
    calendars,  // the enabled calendars
    events,     // the occurrences of `calendarUids` that overlap [windowStart, windowEnd]
    lookup,     // the event `uid` (and `recurrenceId`) of calendarUids[0] at its own times
    create,     // saves `icalendarText` (one VEVENT) as a new event of calendarUids[0]
    watch,      // notices of changes to the events of `calendarUids` (replacing the last set)
  };
  Kind kind = Kind::calendars;
  std::int64_t windowStart = 0;  // epoch ms
  std::int64_t windowEnd = 0;
  std::vector<std::string> calendarUids;
  std::vector<EdsSeriesKey> skippedSeries;
  std::string uid;
  std::optional<std::string> recurrenceId;  // as written
  std::string icalendarText;
  std::string hostZone;                // the zone of floating times and dates (an IANA name)
  std::uint32_t callTimeoutMs = 5000;  // each call to the service
  EdsReadLimits limits;
  bool operator==(const EdsRequest&) const = default;
};

// One calendar as the service lists it.
struct EdsCalendarRecord {
  std::string uid;  // the source's UID: the calendar's identifier
  std::string displayName;
  std::optional<std::string> color;  // as the service keeps it ("#3465a4")
  std::string parentUid;             // the account (collection) it belongs to; may be empty
  std::string accountName;           // the parent's display name; may be empty
  std::string backendName;           // "local", "caldav", "google", "webcal", "contacts", …
  bool writable = false;
  bool isDefault = false;                 // the desktop's default calendar for new events
  std::vector<std::string> ownAddresses;  // the user's addresses the calendar knows
  bool operator==(const EdsCalendarRecord&) const = default;
};

enum class EdsStatus : std::uint8_t {
  ok,
  unavailable,  // the service's registry did not answer (missing, not started, not on the bus)
  failed,       // a call failed or passed its deadline
  notFound,     // no such calendar or event
  refused,      // the calendar does not take new events, or the event is not one VEVENT
};
std::string_view edsStatusText(EdsStatus status);

struct EdsReply {
  EdsStatus status = EdsStatus::failed;
  std::vector<EdsCalendarRecord> calendars;  // calendars
  std::string createdUid;                    // create
  std::string message;                       // what failed, for the log (fixed text and the service's words)
  bool operator==(const EdsReply&) const = default;
};

std::string encodeEdsRequest(const EdsRequest& request);
std::optional<EdsRequest> decodeEdsRequest(std::string_view payload);
std::string encodeEdsReply(const EdsReply& reply);
std::optional<EdsReply> decodeEdsReply(std::string_view payload);
std::string encodeEdsText(std::string_view text);  // seriesBegin, changed
std::optional<std::string> decodeEdsText(std::string_view payload);
std::string encodeEdsStatus(EdsStatus status);  // calendarEnd
std::optional<EdsStatus> decodeEdsStatus(std::string_view payload);
// calendarBegin carries an index (encodeIcalendarIndex); event an
// IcalendarEvent (encodeIcalendarEvent); sourcesChanged nothing.

}  // namespace orlune
