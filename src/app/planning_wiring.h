#pragma once

#include <memory>

namespace orlune {

class CalendarWiring;
class CraftScheduleRunner;
class CraftScheduleService;
class DatabaseQueue;
class DaySummaryService;
class EventServiceCraftHoldCalendar;
class MainExecutor;

// The planning of the running app: the schedule service over the calendar
// sync, on a planning thread of its own (it never runs on the UI thread).
// Every background calendar sync hands its snapshot to it, coalesced while a
// pass runs; the day-summary work it asks for goes to the main thread.
//
// Built after the calendar and the day summaries, and gone before them.
class PlanningWiring {
 public:
  PlanningWiring(DatabaseQueue& database, CalendarWiring& calendars, MainExecutor& mainExecutor,
                 DaySummaryService& summaries);
  ~PlanningWiring();
  PlanningWiring(const PlanningWiring&) = delete;
  PlanningWiring& operator=(const PlanningWiring&) = delete;

  // Main thread. Hands background snapshots to planning, then runs the
  // launch steps: an abandoned cleanup is reopened and a refresh drains the
  // hold writes an earlier process left unfinished.
  void start();
  // Main thread: the application became active.
  void refresh();

  CraftScheduleService& schedule() { return *schedule_; }

 private:
  CalendarWiring& calendars_;
  std::unique_ptr<EventServiceCraftHoldCalendar> calendar_;
  std::unique_ptr<CraftScheduleService> schedule_;
  std::shared_ptr<CraftScheduleRunner> runner_;
};

}  // namespace orlune
