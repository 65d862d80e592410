#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_store.h"
#include "platform/icalendar/icalendar_records.h"

namespace orlune {

class Logger;
class VdirCalendarReader;

// The user's calendars as vdir folders, the layout calendar sync tools
// write: under one root, one folder per calendar holding one iCalendar
// (.ics) file per event, with optional `displayname` and `color` files.
//
// Access is "granted" when the root is configured and can be read; not
// configured counts as not determined, unreadable as denied. Each read takes
// the folders afresh.
//
// The files are read by the calendar reader process (see
// VdirCalendarReader), never in the app: whatever a file makes libical do,
// it costs a bounded slice of time and memory. What is too big, endless or
// broken is left out with a line in the log (category "calendar"), and a
// file that cannot be read this time keeps the events of its last good
// read. A read that passes the budget of the whole read fails as a whole.
// Lines are unfolded before text that is not UTF-8 is repaired.
//
// Event identifiers are "<calendar>/<UID>" (for an overridden occurrence,
// "#" and its RECURRENCE-ID follow), so one invitation stored in two
// calendars is two events; the external identifier is the UID. Calendar
// identifiers are the folder names. A calendar's source type comes from the
// signals of vdir_source_signals.h; it takes new events when its folder is
// writable and really lies inside the root.
//
// A new event is written as a new file "<its own UID>.ics" inside its
// calendar's folder, atomically (temporary file, flush, rename that never
// replaces), or not at all. Its times are written in UTC, so only whole
// seconds can be saved.
class VdirCalendarStore final : public CalendarStore {
 public:
  struct Limits {
    std::uintmax_t maxFileBytes = 128u << 20;
    std::size_t maxCalendars = 500;
    std::size_t maxFilesPerCalendar = 20000;
    std::size_t maxRecurrenceSteps = 100000;       // per series
    std::size_t maxInstancesPerSeries = 5000;      // inside the window
    std::size_t maxTextBytes = 64u << 10;          // per text field, before link detection
    std::size_t maxSeriesTextBytes = 2u << 20;     // one event's text times its occurrences
    std::uint64_t maxReadTextBytes = 64ull << 20;  // the same, all events of one read together
    std::uint64_t maxReadOccurrences = 200000;
    std::chrono::milliseconds maxTimePerEvent{2000};  // the reader on one VEVENT
    std::chrono::milliseconds maxTimePerFile{30000};
    std::chrono::milliseconds maxTimePerRead{60000};
    std::uint64_t maxReaderMemoryBytes = 768ull << 20;  // the reader's resident size
    std::uint32_t maxSkippedEventsPerFile = 3;          // more VEVENTs given up: the file is given up
  };
  struct Options {
    std::optional<std::filesystem::path> root;  // none: not configured
    std::set<std::string> ownAddresses;         // the user's e-mail addresses, any case
    Limits limits;
    const Logger* logger = nullptr;
    // vdirsyncer configurations to read for the calendars' source types.
    std::vector<std::filesystem::path> syncToolConfigFiles;
    // The calendar reader program; empty: the one beside the executable.
    std::filesystem::path readerProgram;
  };

  explicit VdirCalendarStore(Options options);
  ~VdirCalendarStore() override;

  CalendarAuthorization authorizationStatus() override;
  bool requestFullAccess() override;
  void reset() override;
  std::optional<std::vector<StoreEvent>> events(std::int64_t startMs, std::int64_t endMs) override;
  std::shared_ptr<const StoreCalendar> defaultCalendarForNewEvents() override;
  std::shared_ptr<const StoreCalendar> calendar(const std::string& identifier) override;
  StoreEventLookup event(const std::string& identifier) override;
  std::optional<std::string> saveNewEvent(const StoreNewEvent& event) override;
  void cancel() override;

  // The peak resident size of the reader process of the last read, for measurements.
  std::uint64_t lastReaderPeakBytes() const;

 private:
  struct Listing;
  Listing list(bool allCalendars, const std::optional<std::string>& onlyCalendar) const;
  void warn(const std::string& message) const;

  Options options_;
  std::unique_ptr<VdirCalendarReader> reader_;
  // The events of every file at its last good read, by path, kept for a
  // read in which the file cannot be read.
  std::map<std::string, std::vector<IcalendarEvent>> lastGood_;
};

}  // namespace orlune
