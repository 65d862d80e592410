#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"

namespace orlune {

class Connection;

// The day derivations the profile maintenance drives. Each runs inside the
// caller's write transaction, opens none and throws the database error (or
// the derivation's own).
class YouProfileMaintenanceDays {
 public:
  virtual ~YouProfileMaintenanceDays() = default;
  // Derives the day from its recorded data and stores its day facts,
  // attributions and chapter facts; returns the day-fact row written.
  virtual YouProfileDayFactRow deriveAndSave(Connection& connection, const std::string& day,
                                             std::int64_t nowMs, const Calendar& calendar) = 0;
  // Re-derives every stored day whose civil window overlaps an interval.
  virtual void rederiveOverlapping(Connection& connection, const std::vector<MillisecondInterval>& intervals,
                                   std::int64_t nowMs, const Calendar& calendar) = 0;
  // Brings one stored day under the stored schedule revision after the
  // first time zone was recorded: `zoneCalendar` is set to that zone.
  virtual void applyFirstZoneScheduleRevision(Connection& connection, const std::string& day,
                                              std::int64_t nowMs, const Calendar& zoneCalendar) = 0;
};

}  // namespace orlune
