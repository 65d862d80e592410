#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "database/upkeep/derived_day_services.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/working_schedule_save.h"

namespace orlune {

class ChapterPlannedBlockSource;
class Logger;
class StreamOwnershipSnapshot;
class StreamOwnershipSource;

// The You profile's day-fact writer as the rest of the application calls it:
// the rollups, the derived-day invalidation (and through it the overlap pass
// and the relink's refresh) and the working-schedule save. Every call runs
// inside the caller's write. The plan source and logger must outlive it.
class YouProfileDayFactDerivation final : public YouProfileDayFactWriter {
 public:
  explicit YouProfileDayFactDerivation(const ChapterPlannedBlockSource& plans, const Logger* logger = nullptr)
      : plans_(plans), logger_(logger) {}

  // From now on the stored ownership is taken from `source` (nullptr: loaded
  // anew), which must outlive this object. Safe while derivations run on
  // other threads.
  void takeOwnershipFrom(StreamOwnershipSource* source) { ownershipSource_.store(source); }

  // An ownership that is not the stream model's snapshot is not used: the
  // stored one is taken instead.
  void deriveAndSave(Connection& connection, const std::string& day, std::int64_t nowMs,
                     const Calendar& calendar, const StreamOwnership* ownership) override;

  void applyScheduleRevision(std::int64_t nowMs, const Calendar& calendar, bool firstZone,
                             Connection& connection,
                             const YouProfileDayFactRow::PassProgress& progress = {}) const;

  // deriveAndSave returning the row written (the stored ownership is taken).
  YouProfileDayFactRow deriveDay(Connection& connection, std::string_view day, std::int64_t nowMs,
                                 const Calendar& calendar) const;

  // applyScheduleRevision for one stored day (nothing when it has no row).
  void applyScheduleRevisionToDay(Connection& connection, std::string_view day, std::int64_t nowMs,
                                  const Calendar& calendar, bool firstZone) const;

  // applyScheduleRevision as the working-schedule save takes it; refers to
  // this object.
  ScheduleRevisionApplier scheduleRevisionApplier() const;

 private:
  // The stored ownership from the source; nullptr without one, for the
  // derivation to load it itself.
  std::shared_ptr<const StreamOwnershipSnapshot> sharedOwnership(Connection& connection) const;

  const ChapterPlannedBlockSource& plans_;
  const Logger* logger_;
  std::atomic<StreamOwnershipSource*> ownershipSource_{nullptr};
};

}  // namespace orlune
