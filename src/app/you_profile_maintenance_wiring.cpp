#include "app/you_profile_maintenance_wiring.h"

#include "app/database_opening.h"
#include "base/heap_trim.h"
#include "base/logger.h"

#ifndef ORLUNE_APP_BUILD
#define ORLUNE_APP_BUILD "0"
#endif

namespace orlune {

const char* const YouProfileMaintenanceWiring::kAppBuild = ORLUNE_APP_BUILD;

YouProfileMaintenanceWiring::YouProfileMaintenanceWiring(DatabaseQueue& database, DatabaseOpening& opening,
                                                         const Clock& clock, const Logger* logger,
                                                         std::function<Calendar()> currentCalendar,
                                                         std::string appBuild)
    : currentCalendar_(currentCalendar ? std::move(currentCalendar) : [] { return Calendar::current(); }),
      logger_(logger),
      days_(opening.youProfileDayFacts(), opening.derivedDayWriters()),
      maintenance_(database, currentCalendar_(), clock, days_, std::move(appBuild), logger,
                   YouProfileMaintenanceHooks{[this](const std::string&) { throwIfStopping(); }, {}}) {}

YouProfileMaintenanceWiring::~YouProfileMaintenanceWiring() { stop(); }

std::future<void> YouProfileMaintenanceWiring::startLaunchTasks(std::function<void()> afterZoneCheck,
                                                                std::function<void()> afterRepair) {
  Calendar zone = currentCalendar_();
  {
    std::lock_guard lock(zoneMutex_);
    lastZone_ = zone.zoneIdentifier();
  }
  return executor_.submit(
      [this, zone, afterZoneCheck = std::move(afterZoneCheck), afterRepair = std::move(afterRepair)] {
        runTimeZoneCheck(zone);
        runDiscarding(afterZoneCheck);
        runRepair();
        runDiscarding(afterRepair);
        // What the days' rewrites and repairs read stays resident otherwise.
        returnFreedHeapToSystem();
      });
}

std::future<void> YouProfileMaintenanceWiring::startRepair(std::function<void()> afterRepair) {
  return executor_.submit([this, afterRepair = std::move(afterRepair)] {
    runRepair();
    runDiscarding(afterRepair);
    returnFreedHeapToSystem();
  });
}

SettingsStore::SaveSchedule YouProfileMaintenanceWiring::scheduleSaver(SettingsStore::SaveSchedule save) {
  return [this, save = std::move(save)](const WorkingSchedule& schedule,
                                        std::optional<std::int64_t> expectedRevision) {
    if (executor_.isCurrentThread()) return save(schedule, expectedRevision);
    return executor_.submit([&] { return save(schedule, expectedRevision); }).get();
  };
}

void YouProfileMaintenanceWiring::runDiscarding(const std::function<void()>& step) const {
  if (!step || stopping_) return;
  try {
    step();
  } catch (const std::exception&) {
    // Tried again by its next trigger.
  } catch (const Stopping&) {
  }
}

std::future<void> YouProfileMaintenanceWiring::checkTimeZoneIfChanged() {
  Calendar zone = currentCalendar_();
  {
    std::lock_guard lock(zoneMutex_);
    if (lastZone_ == zone.zoneIdentifier()) {
      std::promise<void> done;
      done.set_value();
      return done.get_future();
    }
    lastZone_ = zone.zoneIdentifier();
  }
  return executor_.submit([this, zone] { runTimeZoneCheck(zone); });
}

void YouProfileMaintenanceWiring::stop() {
  // The running task ends before its next write; the queued ones are dropped.
  stopping_ = true;
  executor_.shutdown();
}

void YouProfileMaintenanceWiring::throwIfStopping() const {
  if (stopping_) throw Stopping{};
}

void YouProfileMaintenanceWiring::runTimeZoneCheck(const Calendar& zone) {
  try {
    maintenance_.checkTimeZone(zone);
  } catch (...) {
    if (logger_) {
      logger_->error(LogCategory::You, "time-zone check of the profile failed: " +
                                           youProfileMaintenanceErrorName(std::current_exception()));
    }
  }
}

void YouProfileMaintenanceWiring::runRepair() {
  if (stopping_) return;
  try {
    const int days = maintenance_.repair();
    if (logger_ && days > 0) {
      logger_->info(LogCategory::You, "profile repair derived " + std::to_string(days) + " days");
    }
  } catch (const Stopping&) {
    // The rest waits for the next launch.
  } catch (...) {
    if (logger_) {
      logger_->error(LogCategory::You,
                     "profile repair failed: " + youProfileMaintenanceErrorName(std::current_exception()));
    }
  }
}

}  // namespace orlune
