#include "model/planning/craft_planning_event.h"

namespace orlune {

bool CraftPlanningEvent::blocksTime() const {
  if (!isActive) return false;
  if (responseStatus && *responseStatus == "declined") return false;
  if (isOrluneHold) return false;
  if (isAllDay) return hasPhysicalLocation;
  if (otherAttendeeCount == 0) return true;
  return availability == "free" || availability == "busy" || availability == "unavailable" ||
         availability == "tentative";
}

std::vector<CraftInterval> CraftPlanningEvent::busyIntervals(
    const std::vector<CraftDayEnvelope>& envelopes) const {
  if (!isAllDay) return {CraftInterval{start, end}};
  std::vector<CraftInterval> result;
  const CraftInterval span{start, end};
  for (const CraftDayEnvelope& envelope : envelopes) {
    if (envelope.day == day || envelope.interval.overlaps(span)) result.push_back(envelope.interval);
  }
  return result;
}

bool CraftPlanningEvent::isMovableMeeting() const {
  return blocksTime() && !isAllDay && availability == "busy" && !hasPhysicalLocation &&
         otherAttendeeCount == 1 && occurrenceKey.has_value() && end - start >= 1;
}

}  // namespace orlune
