#pragma once

#include <functional>
#include <memory>

#include "calendar/calendar_event_source.h"
#include "calendar/calendar_store.h"

namespace orlune {

class Logger;
class SerialExecutor;

// Converts one store event into the record the snapshot stores. `calendarKey`
// is the capability key of the event's calendar; trusted identities are made
// only when the matrix qualifies it.
CalendarEventData makeEventData(const StoreEvent& event, const CalendarCapabilityMatrix& matrix,
                                const CalendarCapabilityKey& calendarKey);

// The calendar source over a CalendarStore. One operation at a time, on an
// executor of its own; the store is only touched there (but for cancel()).
// Every operation answers exactly once: a store that fails or throws gives
// `failed` (a fetch, a write), `unavailable` (locate, verify) or nothing
// (prepare), with a line in the log.
class CalendarStoreEventSource final : public CalendarEventSource {
 public:
  struct Dependencies {
    std::function<std::unique_ptr<CalendarStore>()> makeStore;  // a new store each call
    const CalendarCapabilityMatrix* matrix = &CalendarCapabilityMatrix::builtIn();
    std::int64_t osMajorVersion = 0;
    const Logger* logger = nullptr;  // optional
  };

  explicit CalendarStoreEventSource(Dependencies dependencies);
  ~CalendarStoreEventSource() override;
  CalendarStoreEventSource(const CalendarStoreEventSource&) = delete;
  CalendarStoreEventSource& operator=(const CalendarStoreEventSource&) = delete;

  void requestAccess(std::function<void(bool)> done) override;
  void ensureAccess(std::function<void(bool)> done) override;
  void fetchEvents(std::int64_t startMs, std::int64_t endMs,
                   std::function<void(CalendarFetchOutcome)> done) override;
  void prepareHoldWrite(CalendarHoldPreparationRequest request,
                        std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) override;
  void writeHold(CalendarPreparedHoldWrite write,
                 std::function<void(CalendarHoldWriteOutcome)> done) override;
  void locateHold(CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldLocateOutcome)> done) override;
  void verifyHold(std::string eventIdentifier, CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldVerifyOutcome)> done) override;
  void cancel() override;
  // Makes a new store through makeStore after the operations already queued
  // (for a calendar folder chosen anew); the next access check starts from
  // it as from a first one.
  void reopenStore();

  // The key of a calendar, or of the default calendar for new events when
  // there is none; waits for the source's executor.
  CalendarCapabilityKey capabilityKey(std::shared_ptr<const StoreCalendar> calendar);

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<SerialExecutor> executor_;
};

// The major number of VERSION_ID in /etc/os-release (0 when unreadable).
std::int64_t hostOsMajorVersion();

}  // namespace orlune
