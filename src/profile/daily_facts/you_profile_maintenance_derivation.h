#pragma once

#include "profile/daily_facts/you_profile_day_fact_derivation.h"
#include "profile/daily_facts/you_profile_maintenance_days.h"

namespace orlune {

class DerivedDayWriters;

// The profile maintenance's day derivations done for real: days are derived
// and brought under the schedule revision by the profile's day-fact writer,
// and the days around a zone change are handed to the derived-day writers'
// overlap pass. Both must outlive this object.
class YouProfileMaintenanceDerivation final : public YouProfileMaintenanceDays {
 public:
  YouProfileMaintenanceDerivation(const YouProfileDayFactDerivation& dayFacts, DerivedDayWriters& derivedDays)
      : dayFacts_(dayFacts), derivedDays_(derivedDays) {}

  YouProfileDayFactRow deriveAndSave(Connection& connection, const std::string& day, std::int64_t nowMs,
                                     const Calendar& calendar) override;
  void rederiveOverlapping(Connection& connection, const std::vector<MillisecondInterval>& intervals,
                           std::int64_t nowMs, const Calendar& calendar) override;
  void applyFirstZoneScheduleRevision(Connection& connection, const std::string& day, std::int64_t nowMs,
                                      const Calendar& zoneCalendar) override;

 private:
  const YouProfileDayFactDerivation& dayFacts_;
  DerivedDayWriters& derivedDays_;
};

}  // namespace orlune
