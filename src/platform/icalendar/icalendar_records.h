#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// What the calendar reader process sends back: the events of iCalendar
// files, each event's text once with all of its occurrences, so a long
// series never copies its text per occurrence.

enum class IcalendarAvailability : std::uint8_t { busy, free, tentative, unavailable };

enum class IcalendarParticipation : std::uint8_t {
  unknown,
  pending,
  accepted,
  declined,
  tentative,
  delegated,
  completed,
  inProcess
};

struct IcalendarParticipant {
  std::optional<std::string> name;
  std::string address;  // "mailto:…" as written
  IcalendarParticipation participation = IcalendarParticipation::pending;
  bool operator==(const IcalendarParticipant&) const = default;
};

struct IcalendarOccurrence {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  std::optional<std::int64_t> occurrenceDateMs;  // the original start, for a series
  bool operator==(const IcalendarOccurrence&) const = default;
};

// One VEVENT: its text, and its occurrences (inside the asked window, or
// only its own times when the event's own times were asked for).
struct IcalendarEvent {
  std::string uid;                          // empty when the event has none
  std::optional<std::string> recurrenceId;  // of an overridden occurrence, as written in UTC or local form
  std::optional<std::string> title;
  std::optional<std::string> location;
  std::optional<std::string> notes;
  std::optional<std::string> url;
  std::vector<IcalendarParticipant> attendees;
  std::optional<IcalendarParticipant> organizer;
  IcalendarAvailability availability = IcalendarAvailability::busy;
  bool cancelled = false;
  bool allDay = false;
  bool hasRecurrenceRules = false;
  std::vector<IcalendarOccurrence> occurrences;
  bool operator==(const IcalendarEvent&) const = default;
};

// Bytes of text one occurrence of the event carries.
std::size_t icalendarTextBytes(const IcalendarEvent& event);

// What the reader says about a file it has finished.
enum class IcalendarFileStatus : std::uint8_t {
  read,         // every event it holds was read (some may have been left out, with a notice)
  unreadable,   // missing, not a regular file, or larger than allowed
  notCalendar,  // no event could be found in it
};

// Things left out or changed while reading, counted per file; the app logs
// them as fixed texts.
enum class IcalendarNotice : std::uint8_t {
  eventWithoutStart,    // a VEVENT without a readable DTSTART
  tooManyOccurrences,   // a series with more steps or occurrences than allowed
  seriesTextShortened,  // a series whose text times occurrences was over the bound: texts cut
  seriesTextTooLarge,   // … and still over the bound when cut: left out
  zoneRuleRefused,      // a VTIMEZONE with a rule finer than yearly: ignored
};
constexpr int kIcalendarNoticeKinds = 5;

struct IcalendarReadLimits {
  std::uint64_t maxFileBytes = 128ull << 20;
  std::uint64_t maxRecurrenceSteps = 100000;    // per series
  std::uint64_t maxInstancesPerSeries = 5000;   // inside the window
  std::uint64_t maxTextBytes = 64u << 10;       // per text field
  std::uint64_t maxSeriesTextBytes = 2u << 20;  // occurrences times the text of one occurrence
  bool operator==(const IcalendarReadLimits&) const = default;
};

// One read asked of the reader process.
struct IcalendarReadRequest {
  enum class Mode : std::uint8_t {
    window,    // every event's occurrences that overlap [windowStart, windowEnd]
    ownTimes,  // every event at its own times (a series at its first occurrence)
  };
  struct File {
    std::string path;
    std::vector<std::uint32_t> skippedEvents;  // indexes of VEVENTs in the file not to read
    bool operator==(const File&) const = default;
  };
  Mode mode = Mode::window;
  std::int64_t windowStart = 0;
  std::int64_t windowEnd = 0;
  std::string onlyUid;  // ownTimes: only events with this UID or none; empty: all
  IcalendarReadLimits limits;
  std::vector<File> files;
  bool operator==(const IcalendarReadRequest&) const = default;
};

}  // namespace orlune
