#pragma once
// The stream model wired as the application will wire it, for end-to-end
// tests and benchmarks: the linker and the model update scheduler over the
// real day-rollup writer and task-group re-derivation, both answering
// ownership through the stream snapshot. The You profile's day facts and
// attribution merges and hold attainment stand empty (not built yet).

#include <cstdint>
#include <functional>

#include "database/upkeep/derived_day_refresh.h"
#include "database/upkeep/derived_day_services.h"
#include "model/day/day_rollup_writer.h"
#include "model/day/snapshot_stream_ownership_reader.h"
#include "model/streams/model_update_scheduler.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_absorption.h"
#include "model/streams/stream_linker.h"
#include "model/taskgroups/snapshot_task_group_owners.h"

namespace orlune::testing {

struct WiringWithoutDayFacts final : YouProfileDayFactWriter {
  void deriveAndSave(Connection&, const std::string&, std::int64_t, const Calendar&,
                     const StreamOwnership*) override {}
};

struct WiringWithoutAttributionMerges final : StreamAttributionMerger {
  void mergeStream(std::int64_t, std::int64_t, Connection&) override {}
};

struct StreamModelWiring {
  // With `readers`, the linker's change test and inputs go through them.
  StreamModelWiring(DatabaseQueue& database, const Calendar& calendar, std::function<std::int64_t()> clock,
                    ReadConnectionPool* readers = nullptr)
      : scheduler(database, calendar, ProfileWeek::localeFirstWeekday(), clock, {rollups, holds, taskGroups}),
        linker(database, calendar, clock, {merges, profileDays, scheduler, nullptr, readers}) {}

  WiringWithoutDayFacts dayFacts;
  SnapshotStreamOwnershipReader ownershipReader;
  OrluneDayRollupWriter rollups{ownershipReader, dayFacts};
  NoHoldAttainmentDayUpdater holds;
  TaskGroupSchedulerStep taskGroups;
  DerivedDayRefresh derivedDays{rollups, dayFacts};
  DerivedDayProfileRefresh profileDays{derivedDays};
  WiringWithoutAttributionMerges merges;
  ModelUpdateScheduler scheduler;
  StreamLinker linker;
};

}  // namespace orlune::testing
