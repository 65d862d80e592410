#pragma once

#include <memory>

#include "app/planning_wiring.h"

namespace orlune {

class DatabaseQueue;
class DayRollupWriter;
class RetentionService;
class StreamModelMaintenance;

// The history purge planning runs for a retention cleanup: it removes the
// recorded history before the day and recomputes the stream model of the
// days it touches, inside planning's write.
PlanningWiring::HistoryPurge retentionHistoryPurge(DayRollupWriter& rollups, StreamModelMaintenance& streams);

// Enforces the retention setting now and every six hours through planning's
// cleanup. Built after planning and gone before it.
class RetentionWiring {
 public:
  RetentionWiring(DatabaseQueue& database, PlanningWiring& planning);
  ~RetentionWiring();
  RetentionWiring(const RetentionWiring&) = delete;
  RetentionWiring& operator=(const RetentionWiring&) = delete;

  void start();

 private:
  std::unique_ptr<RetentionService> service_;
};

}  // namespace orlune
