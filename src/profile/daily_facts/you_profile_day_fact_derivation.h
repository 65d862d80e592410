#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/upkeep/derived_day_services.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/working_schedule_save.h"

namespace orlune {

class ChapterPlannedBlockSource;
class Logger;

// The You profile's day-fact writer as the rest of the application calls it:
// the rollups, the derived-day invalidation (and through it the overlap pass
// and the relink's refresh) and the working-schedule save. Every call runs
// inside the caller's write. The plan source and logger must outlive it.
class YouProfileDayFactDerivation final : public YouProfileDayFactWriter {
 public:
  explicit YouProfileDayFactDerivation(const ChapterPlannedBlockSource& plans, const Logger* logger = nullptr)
      : plans_(plans), logger_(logger) {}

  // An ownership that is not the stream model's snapshot is not used: the
  // stored one is loaded instead.
  void deriveAndSave(Connection& connection, const std::string& day, std::int64_t nowMs,
                     const Calendar& calendar, const StreamOwnership* ownership) override;

  void applyScheduleRevision(std::int64_t nowMs, const Calendar& calendar, bool firstZone,
                             Connection& connection,
                             const YouProfileDayFactRow::PassProgress& progress = {}) const;

  // deriveAndSave returning the row written (the stored ownership is used).
  YouProfileDayFactRow deriveDay(Connection& connection, std::string_view day, std::int64_t nowMs,
                                 const Calendar& calendar) const;

  // applyScheduleRevision for one stored day (nothing when it has no row).
  void applyScheduleRevisionToDay(Connection& connection, std::string_view day, std::int64_t nowMs,
                                  const Calendar& calendar, bool firstZone) const;

  // applyScheduleRevision as the working-schedule save takes it; refers to
  // this object.
  ScheduleRevisionApplier scheduleRevisionApplier() const;

 private:
  const ChapterPlannedBlockSource& plans_;
  const Logger* logger_;
};

}  // namespace orlune
