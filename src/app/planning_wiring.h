#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orlune {

class CalendarWiring;
class Connection;
class CraftPlanService;
class CraftRunnerPlanService;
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
  // Removes the recorded history before a day inside the given write and
  // returns the number of days removed.
  using HistoryPurge = std::function<std::int64_t(Connection&, std::string_view cutoffDay)>;

  PlanningWiring(DatabaseQueue& database, CalendarWiring& calendars, MainExecutor& mainExecutor,
                 DaySummaryService& summaries, HistoryPurge purgeHistory);
  ~PlanningWiring();
  PlanningWiring(const PlanningWiring&) = delete;
  PlanningWiring& operator=(const PlanningWiring&) = delete;

  // Main thread. Hands background snapshots to planning, then runs the
  // launch steps: an abandoned cleanup is reopened and a refresh drains the
  // hold writes an earlier process left unfinished.
  void start();
  // Main thread: the application became active.
  void refresh();
  // Any thread: the retention cleanup (history and planning rows before the
  // day). Returns the number of purged days; 0 when the cleanup failed or was
  // refused, which the next enforcement retries.
  std::int64_t purgeBefore(const std::string& cutoffDay);

  CraftScheduleService& schedule() { return *schedule_; }
  // The planning service as the plan page calls it: on the planning thread,
  // answering on the main thread.
  CraftPlanService& planService();

 private:
  CalendarWiring& calendars_;
  std::unique_ptr<EventServiceCraftHoldCalendar> calendar_;
  std::unique_ptr<CraftScheduleService> schedule_;
  std::shared_ptr<CraftScheduleRunner> runner_;
  std::unique_ptr<CraftRunnerPlanService> planService_;
};

}  // namespace orlune
