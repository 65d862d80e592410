#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/calendar.h"
#include "base/user_folders.h"
#include "database/orlune_database.h"
#include "database/repairs/orlune_migration_repairs.h"
#include "database/upkeep/deferred_day_refresh.h"
#include "database/upkeep/derived_day_refresh.h"
#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/startup_repairs.h"
#include "database/writes/captured_block_writes.h"
#include "database/writes/sanitizing_link_cleaner.h"
#include "model/day/day_rollup_writer.h"
#include "model/day/snapshot_stream_ownership_reader.h"
#include "profile/daily_facts/plan_label_chapter_planned_blocks.h"
#include "profile/daily_facts/you_profile_day_fact_derivation.h"
#include "settings/working_schedule_save.h"
#include "stores/stream_history_file.h"

namespace orlune {

// Everything the application's database open takes from the other areas:
// the per-connection SQL functions, the migrations' data repairs, the
// one-time category passes and the start-up repairs. The context points into
// this object, which therefore must outlive every open that uses it; it can
// be neither copied nor moved.
class DatabaseOpening {
 public:
  // Empty nowMs / currentCalendar: the wall clock and the host's calendar.
  explicit DatabaseOpening(UserFolders folders, std::function<std::int64_t()> nowMs = {},
                           std::function<Calendar()> currentCalendar = {});
  DatabaseOpening(const DatabaseOpening&) = delete;
  DatabaseOpening& operator=(const DatabaseOpening&) = delete;

  const DatabaseOpenContext& context() const { return context_; }
  DerivedDayWriters& derivedDayWriters() { return derivedDays_; }
  DerivedDayRefresh& derivedDayRefresh() { return derivedDays_; }
  // The day model's rollup writer, answering ownership from the stream model.
  OrluneDayRollupWriter& dayRollups() { return rollups_; }
  // The You profile's day facts, which the rollups, the derived-day
  // invalidation and the relink write through.
  YouProfileDayFactDerivation& youProfileDayFacts() { return dayFacts_; }
  // What the working-schedule save runs after storing a new schedule; refers
  // into this object.
  ScheduleRevisionApplier scheduleRevisionApplier() const { return dayFacts_.scheduleRevisionApplier(); }

  // What every captured-block write takes, as the application runs it: the
  // things area's URL sanitiser for the links, the current calendar and the
  // clock of this opening. The context refers into this object.
  CapturedBlockContext capturedBlockContext() const;

  // OrluneDatabase::openDefault with this context.
  std::unique_ptr<OrluneDatabase> openDefault() const { return OrluneDatabase::openDefault(context_); }

  // From now on the rollups and the You profile's day facts take the stored
  // stream ownership from what the readers of `database` keep, instead of
  // loading a copy each: call once the open is done (the migrations and
  // repairs load their own), before the database is used elsewhere. The
  // database must outlive every later write through this object.
  void shareStreamOwnership(OrluneDatabase& database);

  // The streams' history the last run of `database` kept in the cache
  // folder (StreamHistoryFile), taken into what its readers keep: call
  // right after the open, before anything reads. None without a cache
  // folder.
  std::optional<StreamHistoryFile::Read> restoreStreamHistory(OrluneDatabase& database) const;
  // Keeps what its readers keep for the next run, once nothing reads or
  // writes any more; false when nothing was written (nothing kept, no cache
  // folder, or the file is no longer at its path).
  bool keepStreamHistory(OrluneDatabase& database) const;

  // The rest of opening, run after the tray is up and off the UI thread,
  // first of all: the whole-history reclassification (and the site repairs
  // after it) that the open left for later, a write per batch, until done
  // or keepGoing answers false. Returns whether it is done; throws the
  // database error.
  bool finishDeferredRepairs(OrluneDatabase& database, const std::function<bool()>& keepGoing);

  // Then, after the stream model's rebuilds: refreshes the days whose rollups the start-up repairs left
  // queued, until done or keepGoing answers false. Throws the database error.
  std::size_t refreshQueuedDays(OrluneDatabase& database, const std::function<bool()>& keepGoing);

 private:
  PlanLabelChapterPlannedBlocks plannedBlocks_;
  YouProfileDayFactDerivation dayFacts_{plannedBlocks_};
  SnapshotStreamOwnershipReader streamOwnership_;
  OrluneDayRollupWriter rollups_{streamOwnership_, dayFacts_};
  DerivedDayRefresh derivedDays_;
  DeferredDayRefresh deferredDays_;  // what the start-up repairs refresh through
  OrluneMigrationRepairs migrationRepairs_;
  OrluneStartupRepairs startupRepairs_;
  SanitizingLinkCleaner links_;
  DatabaseOpenContext context_;
};

}  // namespace orlune
