#include "app/planning_wiring.h"

#include <exception>
#include <string>
#include <utility>

#include "app/calendar_wiring.h"
#include "base/clock.h"
#include "base/main_executor.h"
#include "calendar/calendar_event_service.h"
#include "model/day/day_summary_service.h"
#include "model/planning/craft_runner_plan_service.h"
#include "model/planning/craft_schedule_runner.h"
#include "model/planning/craft_schedule_service.h"
#include "model/planning/event_service_craft_hold_calendar.h"

namespace orlune {

PlanningWiring::PlanningWiring(DatabaseQueue& database, CalendarWiring& calendars, MainExecutor& mainExecutor,
                               DaySummaryService& summaries, HistoryPurge purgeHistory)
    : calendars_(calendars) {
  calendar_ = std::make_unique<EventServiceCraftHoldCalendar>(EventServiceCraftHoldCalendar::Dependencies{
      .service = &calendars.service(),
      .source = calendars.source(),
      .mainExecutor = &mainExecutor,
      .database = &database,
  });
  CraftScheduleService::Dependencies dependencies;
  dependencies.database = &database;
  dependencies.calendarService = calendar_.get();
  dependencies.calendar = Calendar::current();
  dependencies.nowMs = [] { return SystemClock().nowMs(); };
  // The day summaries live on the main thread.
  dependencies.consumeDeletionSeed = [main = &mainExecutor, summaries = &summaries](const std::string& day) {
    main->post([summaries, day] { summaries->finalizeAttainmentSeeds(day); });
  };
  dependencies.finalizeOutcomes = [main = &mainExecutor, summaries = &summaries](std::int64_t generation) {
    main->post([summaries, generation] { summaries->recordCraftDayOutcomes(generation); });
  };
  dependencies.purgeHistory = std::move(purgeHistory);
  schedule_ = std::make_unique<CraftScheduleService>(std::move(dependencies));
  runner_ = std::make_shared<CraftScheduleRunner>(*schedule_);
  planService_ = std::make_unique<CraftRunnerPlanService>(runner_, *schedule_, mainExecutor);
}

PlanningWiring::~PlanningWiring() {
  calendars_.service().setOnBackgroundSnapshot({});
  // A pass waiting for the calendar ends at once; then the thread is joined.
  calendar_->stop();
  planService_.reset();
  runner_.reset();
  schedule_.reset();
}

void PlanningWiring::start() {
  std::weak_ptr<CraftScheduleRunner> runner = runner_;
  calendars_.service().setOnBackgroundSnapshot([runner](const CalendarTruthState& state) {
    if (auto alive = runner.lock()) alive->snapshotArrived(state);
  });
  runner_->launch();
}

void PlanningWiring::refresh() { runner_->refresh(); }

CraftPlanService& PlanningWiring::planService() { return *planService_; }

std::int64_t PlanningWiring::purgeBefore(const std::string& cutoffDay) {
  try {
    return schedule_->cleanup(CraftCleanupScope::retention(cutoffDay));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace orlune
