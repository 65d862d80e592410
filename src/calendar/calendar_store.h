#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_capability.h"
#include "calendar/calendar_color.h"

namespace orlune {

// Whether the user's calendars may be read.
enum class CalendarAuthorization { notDetermined, restricted, denied, fullAccess, writeOnly };

// One of the user's calendars as the store holds it.
struct StoreCalendar {
  std::string identifier;
  std::string title;
  std::string sourceIdentifier;  // the account the calendar belongs to
  StoreSourceType sourceType = StoreSourceType::other;
  std::optional<CalendarColor> color;
  bool allowsContentModifications = false;
  bool operator==(const StoreCalendar&) const = default;
};

enum class StoreParticipantStatus {
  unknown,
  pending,
  accepted,
  declined,
  tentative,
  delegated,
  completed,
  inProcess
};
enum class StoreAvailability { notSupported, busy, free, tentative, unavailable };

struct StoreParticipant {
  std::optional<std::string> name;
  std::string url;  // "mailto:…" as written
  bool isCurrentUser = false;
  StoreParticipantStatus status = StoreParticipantStatus::unknown;
  bool operator==(const StoreParticipant&) const = default;
};

// One event, or one occurrence of a recurring event, inside a window.
struct StoreEvent {
  std::optional<std::string> eventIdentifier;
  std::string calendarItemIdentifier;
  std::optional<std::string> externalIdentifier;
  std::shared_ptr<const StoreCalendar> calendar;  // null when the event has none
  std::optional<std::string> title;
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  bool isAllDay = false;
  bool hasRecurrenceRules = false;
  std::optional<std::int64_t> occurrenceDateMs;  // the original start of an occurrence
  std::vector<StoreParticipant> attendees;
  std::optional<StoreParticipant> organizer;
  StoreAvailability availability = StoreAvailability::notSupported;
  bool cancelled = false;
  std::optional<std::string> location;
  std::optional<std::string> url;
  std::optional<std::string> notes;
};

// A single new event to be saved.
struct StoreNewEvent {
  std::shared_ptr<const StoreCalendar> calendar;
  std::string title;
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  StoreAvailability availability = StoreAvailability::busy;
  std::optional<std::string> url;
};

// What looking one event up gave: the event, nothing when there is no such
// event, or `failed` when the calendars could not be read this time (then
// nothing can be said about the event).
struct StoreEventLookup {
  std::optional<StoreEvent> event;
  bool failed = false;
};

// The user's calendar store, touched only from the calendar source's
// executor (but for cancel()). Implementations never throw: what cannot be
// read is left out, and a read that cannot be trusted as a whole fails.
class CalendarStore {
 public:
  virtual ~CalendarStore() = default;

  virtual CalendarAuthorization authorizationStatus() = 0;
  // Asks for full access (the user may be asked); false on any error.
  virtual bool requestFullAccess() = 0;
  // Forgets everything cached, so the next read sees the calendars afresh.
  virtual void reset() = 0;
  // The events of all calendars that overlap [startMs, endMs], recurring
  // events expanded into their occurrences inside the window; nothing when
  // the calendars could not be read this time (never an empty list for it).
  virtual std::optional<std::vector<StoreEvent>> events(std::int64_t startMs, std::int64_t endMs) = 0;
  virtual std::shared_ptr<const StoreCalendar> defaultCalendarForNewEvents() = 0;
  // The calendar with this identifier, or null.
  virtual std::shared_ptr<const StoreCalendar> calendar(const std::string& identifier) = 0;
  // The event with this identifier (for a recurring series its first
  // occurrence).
  virtual StoreEventLookup event(const std::string& identifier) = 0;
  // Saves a new single event into its calendar; the new event's identifier,
  // or nothing when the store refused it (and then nothing was saved).
  virtual std::optional<std::string> saveNewEvent(const StoreNewEvent& event) = 0;
  // Ends a read under way at once, and makes every later one fail without
  // reading; for quitting. Any thread.
  virtual void cancel() {}
};

// The triggers that start a background sync: the store changed, or the
// system's time zone did. Callbacks may run on any thread; stop() ends them
// (no callback runs after it returns).
class CalendarChangeSignals {
 public:
  virtual ~CalendarChangeSignals() = default;
  virtual void start(std::function<void()> onStoreChanged, std::function<void()> onTimeZoneChanged) = 0;
  virtual void stop() = 0;
};

}  // namespace orlune
