#include "profile/daily_facts/you_profile_maintenance_derivation.h"

#include "database/derived_day_writers.h"

namespace orlune {

YouProfileDayFactRow YouProfileMaintenanceDerivation::deriveAndSave(Connection& connection,
                                                                    const std::string& day,
                                                                    std::int64_t nowMs,
                                                                    const Calendar& calendar) {
  return dayFacts_.deriveDay(connection, day, nowMs, calendar);
}

void YouProfileMaintenanceDerivation::rederiveOverlapping(Connection& connection,
                                                          const std::vector<MillisecondInterval>& intervals,
                                                          std::int64_t nowMs, const Calendar& calendar) {
  derivedDays_.rederiveOverlappingYouProfileDays(connection, intervals, nowMs, calendar);
}

void YouProfileMaintenanceDerivation::applyFirstZoneScheduleRevision(Connection& connection,
                                                                     const std::string& day,
                                                                     std::int64_t nowMs,
                                                                     const Calendar& zoneCalendar) {
  dayFacts_.applyScheduleRevisionToDay(connection, day, nowMs, zoneCalendar, true);
}

}  // namespace orlune
