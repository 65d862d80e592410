#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/calendar.h"
#include "calendar/calendar_capability.h"
#include "calendar/calendar_hold.h"
#include "calendar/calendar_truth_state.h"

namespace orlune {

class CalendarChangeSignals;
class CalendarEventSource;
class CalendarNameDirectory;
class DatabaseQueue;
class DerivedDayWriters;
class Logger;
class MainExecutor;
class MeetingSpanLinker;
class SerialExecutor;

// The one way the rest of the system reads the user's calendars: decides
// whether calendar sync is on, keeps its triggers (store changes, time-zone
// changes, a daily pass), serialises snapshot requests into one queue and
// answers each with the truth state of the run that served it.
//
// Called on the main thread (startIfEnabled from any). The request queue
// lives there too; every database read and write
// of the service (the switch, the generation rows, the snapshot itself) runs
// on its database executor instead, so the main thread never waits for the
// database, however many events a snapshot holds. Work continues in tasks
// that hold the service weakly: once it is released they do nothing.
//
// A background request shares a run only while that run has not started
// reading the calendars yet; one that arrives later gets a run of its own
// after, so a change made during a read is never answered with the older
// snapshot.
class CalendarEventService {
 public:
  // Starts the daily pass: calls `pass` at once and then every `interval`
  // until the returned handle is released.
  using DailyScheduler =
      std::function<std::shared_ptr<void>(std::chrono::milliseconds interval, std::function<void()> pass)>;

  struct Dependencies {
    DatabaseQueue* database = nullptr;
    std::shared_ptr<CalendarEventSource> source;
    MainExecutor* mainExecutor = nullptr;
    std::function<std::int64_t()> nowMs;  // wall clock, epoch ms
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    const CalendarCapabilityMatrix* matrix = &CalendarCapabilityMatrix::builtIn();
    std::shared_ptr<CalendarNameDirectory> calendarNames;  // optional
    std::shared_ptr<CalendarChangeSignals> changeSignals;
    std::shared_ptr<MeetingSpanLinker> meetingSpans;
    std::shared_ptr<DerivedDayWriters> derivedDays;
    DailyScheduler dailyScheduler;  // default: a loop on a thread of its own
    std::chrono::milliseconds dailyInterval = std::chrono::hours(24);
    const Logger* logger = nullptr;  // optional
    // Runs the service's database work, one task at a time, off the main
    // thread. Absent: an executor of the service's own, which the service
    // stops (finishing only the task under way) when it goes. One given here
    // must finish its tasks before the database goes.
    SerialExecutor* databaseExecutor = nullptr;
  };

  explicit CalendarEventService(Dependencies dependencies);
  ~CalendarEventService();
  CalendarEventService(const CalendarEventService&) = delete;
  CalendarEventService& operator=(const CalendarEventService&) = delete;

  // At launch: when sync is on, checks access (never asking the user) and
  // installs the triggers; the daily pass's first run is the launch sync.
  // Returns at once; may be called from any thread.
  void startIfEnabled();
  // Stores the switch; on asks for access, installs the triggers and syncs,
  // off stops the triggers. `done`, when given, learns on the main thread
  // whether the switch was stored; when it was not, nothing further happens.
  void setEnabled(bool on, std::function<void(bool stored)> done = {});
  // Removes the triggers.
  void stop();
  // Queues a snapshot; `done` runs once, on the main thread, with the state
  // of the run that served the request (`off`, without a run, when sync is
  // off).
  void syncNow(CalendarSnapshotRequest request, std::function<void(const CalendarTruthState&)> done);
  // Hold brokering; each answer comes once, on the main thread.
  // Prepares a hold only against a fresh snapshot that is ready and
  // write-qualified; nothing when sync is off.
  void prepareHoldWrite(CalendarHoldPreparationRequest request,
                        std::function<void(std::optional<CalendarPreparedHoldWrite>)> done);
  // Writes a prepared hold; a written one is followed by one reconciling
  // snapshot before the answer. `unavailable` when sync is off.
  void writeHold(CalendarPreparedHoldWrite write, std::function<void(CalendarHoldWriteOutcome)> done);
  // Finds a hold by its binding; `unavailable` when sync is off.
  void locateHold(CalendarMarkerBinding binding, std::function<void(CalendarHoldLocateOutcome)> done);

  // Called on the main thread with the state of every trigger-started sync.
  void setOnBackgroundSnapshot(std::function<void(const CalendarTruthState&)> callback);

  bool triggersInstalled() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace orlune
