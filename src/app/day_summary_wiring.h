#pragma once

#include <functional>
#include <memory>

#include "base/clock.h"
#include "base/serial_executor.h"
#include "model/day/day_summary_service.h"
#include "model/planning/planning_day_records.h"
#include "services/notifications/notification_service.h"

namespace orlune {

class DatabaseQueue;
class DerivedDayWriters;
class Logger;
class MainExecutor;

// The day-summary service with the real planner, the desktop's
// notifications for the daily recap (recapping the finalised day's real
// figures) and the Qt main loop for its waits.
class DaySummaryWiring {
 public:
  DaySummaryWiring(DatabaseQueue& database, DerivedDayWriters& derivedDays, MainExecutor& mainExecutor,
                   const Logger* logger, std::function<void()> openHistory);
  ~DaySummaryWiring();
  DaySummaryWiring(const DaySummaryWiring&) = delete;
  DaySummaryWiring& operator=(const DaySummaryWiring&) = delete;

  // Starts the refresh of today's summary (the owner finalises the past
  // days when it is time to).
  void start();

  DaySummaryService& summaries() { return *summaries_; }
  NotificationService& notifications() { return *notifications_; }

 private:
  SystemClock clock_;
  PlanningDayRecords planning_;
  std::unique_ptr<NotificationService> notifications_;
  std::unique_ptr<DaySummaryService> summaries_;
  // The searches for days to finalise; gone first, its last answer dropped.
  SerialExecutor background_{"day-summary-reads", SerialExecutor::ShutdownPolicy::DropPending,
                             BackgroundPriority::low};
};

}  // namespace orlune
