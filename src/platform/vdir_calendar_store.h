#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_store.h"

namespace orlune {

class Logger;

// The user's calendars as vdir folders, the layout calendar sync tools
// write: under one root, one folder per calendar holding one iCalendar
// (.ics) file per event, with optional `displayname` and `color` files.
//
// Access is "granted" when the root is configured and can be read; not
// configured counts as not determined, unreadable as denied. Each read takes
// the folders afresh. Every file is bounded in size, every recurring series
// in steps and instances and every file in time; what is too big, endless or
// broken is skipped with a log line and the rest is read. Text that is not
// UTF-8 is repaired before it is parsed.
//
// Event identifiers are the UID (for an overridden occurrence, the UID, "#"
// and its RECURRENCE-ID); calendar identifiers are the folder names. A
// calendar's source type comes from the signals of vdir_source_signals.h; it
// takes new events when its folder is writable.
//
// A new event is written as a new file "<its own UID>.ics" inside its
// calendar's folder, atomically (temporary file, flush, rename that never
// replaces), or not at all. Its times are written in UTC, so only whole
// seconds can be saved.
class VdirCalendarStore final : public CalendarStore {
 public:
  struct Limits {
    std::uintmax_t maxFileBytes = 4u << 20;
    std::size_t maxCalendars = 500;
    std::size_t maxFilesPerCalendar = 20000;
    std::size_t maxRecurrenceSteps = 100000;   // per series
    std::size_t maxInstancesPerSeries = 5000;  // inside the window
    std::size_t maxTextBytes = 64u << 10;      // per text field, before link detection
    std::chrono::milliseconds maxTimePerFile{2000};
  };
  struct Options {
    std::optional<std::filesystem::path> root;  // none: not configured
    std::set<std::string> ownAddresses;         // the user's e-mail addresses, any case
    Limits limits;
    const Logger* logger = nullptr;
    // vdirsyncer configurations to read for the calendars' source types.
    std::vector<std::filesystem::path> syncToolConfigFiles;
  };

  explicit VdirCalendarStore(Options options);

  CalendarAuthorization authorizationStatus() override;
  bool requestFullAccess() override;
  void reset() override {}
  std::vector<StoreEvent> events(std::int64_t startMs, std::int64_t endMs) override;
  std::shared_ptr<const StoreCalendar> defaultCalendarForNewEvents() override;
  std::shared_ptr<const StoreCalendar> calendar(const std::string& identifier) override;
  std::optional<StoreEvent> event(const std::string& identifier) override;
  std::optional<std::string> saveNewEvent(const StoreNewEvent& event) override;

 private:
  Options options_;
};

}  // namespace orlune
