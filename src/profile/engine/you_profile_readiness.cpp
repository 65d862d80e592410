#include "profile/engine/you_profile_readiness.h"

#include <algorithm>

#include "settings/working_schedule.h"

namespace orlune {

YouProfileReadiness YouProfileReadiness::make(const WorkingSchedule& schedule, int observedWeeks,
                                              int observedDays) {
  const int scheduledWeekdays = std::max(static_cast<int>(schedule.ranges.size()), 1);
  const int base = std::max((5 + scheduledWeekdays - 1) / scheduledWeekdays, 2);
  YouProfileReadiness readiness;
  readiness.targetWeeks = 2 * base;
  readiness.targetDays = readiness.targetWeeks * scheduledWeekdays;
  readiness.observedWeeks = observedWeeks;
  readiness.observedDays = observedDays;
  return readiness;
}

}  // namespace orlune
