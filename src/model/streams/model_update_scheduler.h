#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/upkeep/stream_model_maintenance.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class DayRollupWriter;
class StreamOwnership;
class StreamOwnershipSnapshot;

// Re-derives and stores the task groups of the days (ascending) under the
// ownership, inside the caller's write. Throws the database's and the
// derivation's errors.
class TaskGroupDayRederiver {
 public:
  virtual ~TaskGroupDayRederiver() = default;
  virtual void rederiveDays(const std::vector<std::string>& days, const StreamOwnershipSnapshot& ownership,
                            std::int64_t nowMs, Connection& connection) = 0;
};

// Recomputes the hold attainment of the days (ascending, each with holds or
// calendar events), inside the caller's write; loads the ownership and
// overrides it needs itself. Throws the database error.
class HoldAttainmentDayUpdater {
 public:
  virtual ~HoldAttainmentDayUpdater() = default;
  virtual void updateDays(const std::vector<std::string>& days, std::int64_t nowMs,
                          Connection& connection) = 0;
};

// No hold attainment to keep.
class NoHoldAttainmentDayUpdater final : public HoldAttainmentDayUpdater {
 public:
  void updateDays(const std::vector<std::string>&, std::int64_t, Connection&) override {}
};

// Keeps what depends on the stream model current: the weekly stream-profile
// update once per ISO week, and, after anything that moved blocks between
// streams (a relink, an edit, the history purge), the day rollups, hold
// attainment, task groups and stream profiles of exactly the days whose
// blocks changed owner.
class ModelUpdateScheduler final : public StreamModelMaintenance {
 public:
  struct Dependencies {
    DayRollupWriter& rollups;
    HoldAttainmentDayUpdater& holds;
    TaskGroupDayRederiver& taskGroups;
  };

  ModelUpdateScheduler(DatabaseQueue& database, Calendar calendar, int firstWeekday,
                       std::function<std::int64_t()> clock, Dependencies dependencies)
      : database_(database),
        calendar_(std::move(calendar)),
        firstWeekday_(firstWeekday),
        clock_(std::move(clock)),
        dependencies_(dependencies) {}

  // Runs the weekly update unless this week's key is stored already. Throws
  // the database error (the week then stays due).
  void runWeeklyUpdateIfDue();

  // "%04d-W%02d", the ISO week of the instant in the calendar's zone.
  static std::string weekKey(std::int64_t epochMs, const Calendar& calendar);
  // The days holding a block (of the given things; of every thing when none
  // are given) whose owner differs between the two ownerships. One cursor
  // pass over the blocks. Throws the database error.
  static std::set<std::string> daysWithChangedOwnership(const std::optional<std::set<std::int64_t>>& things,
                                                        const StreamOwnershipSnapshot& before,
                                                        const StreamOwnershipSnapshot& after, Connection& db);
  // For the days, in ascending order: the rollups that exist, hold
  // attainment, task groups; then every stream profile (with the stream
  // status when asked). Nothing for no days. Throws the first error.
  void recomputeDays(const std::set<std::string>& days, const StreamOwnershipSnapshot& ownership,
                     std::int64_t now, const Calendar& calendar, bool refreshStreamStatus, Connection& db);
  // The same in two parts, for days worked through in several writes: the
  // days' rollups, hold attainment and task groups; then, once after the
  // last of them, every stream profile.
  void recomputeDaysBeforeProfiles(const std::set<std::string>& days,
                                   const StreamOwnershipSnapshot& ownership, std::int64_t now,
                                   const Calendar& calendar, Connection& db);
  void rebuildProfiles(const StreamOwnershipSnapshot& ownership, std::int64_t now, const Calendar& calendar,
                       bool refreshStreamStatus, Connection& db);
  // The days among `days` whose You-profile day facts recomputeDays rewrites
  // with their rollups.
  std::set<std::string> daysWhoseFactsRecomputeRewrites(const std::set<std::string>& days, std::int64_t now,
                                                        const Calendar& calendar, Connection& db);

  // The history purge's view of the same operations.
  std::shared_ptr<const StreamOwnership> loadOwnership(Connection& connection) override;
  // The things with interval evidence that starts before the instant.
  std::set<std::int64_t> thingsWithEvidenceBefore(std::int64_t instantMs, Connection& connection) override;
  std::vector<std::string> daysWithChangedOwnership(const std::set<std::int64_t>& things,
                                                    const StreamOwnership& before,
                                                    const StreamOwnership& after,
                                                    Connection& connection) override;
  void recomputeDays(const std::vector<std::string>& days, const StreamOwnership& ownership,
                     std::int64_t nowMs, const Calendar& calendar, bool rebuildProfiles,
                     Connection& connection) override;

  int firstWeekday() const { return firstWeekday_; }

 private:
  DatabaseQueue& database_;
  Calendar calendar_;
  int firstWeekday_;
  std::function<std::int64_t()> clock_;
  Dependencies dependencies_;
};

}  // namespace orlune
