#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "model/planning/craft_hold_calendar.h"

namespace orlune {

class CalendarEventService;
class CalendarEventSource;
class DatabaseQueue;
class MainExecutor;

// The schedule service's calendar in the running app: each question goes to
// the CalendarEventService on the main thread, and the planning thread waits
// for its answer. Re-reading a written hold goes straight to the calendar
// source, as the service brokers no such check; the calendar switch is read
// from the stored settings.
//
// Must never be called on the main thread: the answer could never arrive.
// An answer that does not come within `answerTimeout`, or that can no longer
// come because the calendar service went away, counts as the calendar not
// answering: a failed snapshot, no prepared hold, a save of unknown outcome
// (the event may exist), a lookup that is unavailable. After stop() every
// question gets the same answer without being asked, except a write, which
// is then unavailable (it was never attempted).
class EventServiceCraftHoldCalendar final : public CraftHoldCalendar {
 public:
  struct Dependencies {
    CalendarEventService* service = nullptr;      // main thread only
    std::shared_ptr<CalendarEventSource> source;  // answers on any thread
    MainExecutor* mainExecutor = nullptr;
    DatabaseQueue* database = nullptr;  // the calendar switch
    std::chrono::milliseconds answerTimeout = std::chrono::minutes(2);
  };

  explicit EventServiceCraftHoldCalendar(Dependencies dependencies);

  CalendarTruthState syncNow(CalendarSnapshotRequest request) override;
  std::optional<CalendarPreparedHoldWrite> prepareHoldWrite(
      const CalendarHoldPreparationRequest& request) override;
  CalendarHoldWriteOutcome writeHold(const CalendarPreparedHoldWrite& write) override;
  CalendarHoldLocateOutcome locateHold(const CalendarMarkerBinding& binding) override;
  CalendarHoldVerifyOutcome verifyHold(const std::string& eventIdentifier,
                                       const CalendarMarkerBinding& binding) override;
  bool calendarEnabled() override;

  // From any thread, at quit: every wait ends at once, unanswered, and later
  // questions are not asked. A question already posted to the main thread
  // and not yet run there is dropped unasked, so the service may go away
  // right after a stop made on the main thread.
  void stop() { *stopped_ = true; }

 private:
  Dependencies dependencies_;
  // Shared with the questions posted to the main thread.
  std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace orlune
