#include "app/you_store_wiring.h"

#include "base/calendar.h"
#include "base/clock.h"
#include "base/serial_executor.h"
#include "platform/desktop_entry.h"
#include "profile/narration/you_profile_claims_measures.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_snapshot_assembly.h"
#include "profile/source/you_profile_named_evidence_functions.h"
#include "profile/source/you_profile_source_dependencies.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "stores/observation_retry_timer.h"
#include "stores/you_store.h"

namespace orlune {

struct YouStoreWiring::Parts {
  ThreadObservationRetryTimer retryTimer;
  SerialExecutor fetches{"you fetches", SerialExecutor::ShutdownPolicy::FinishPending,
                         BackgroundPriority::low};
  SerialExecutor background{"you page", SerialExecutor::ShutdownPolicy::FinishPending,
                            BackgroundPriority::low};
  YouProfileSharedCopy shared;
  YouProfileClaimsPlansMeasures plans;
  YouProfileClaimsToolLoopMeasures toolLoop;
  YouProfileClaimsWorkOnMeasures workOn;
  YouProfileSnapshotAssembler assembler{shared, plans, toolLoop, workOn};
  std::unique_ptr<YouStore> store;
};

YouStoreWiring::YouStoreWiring(DatabaseQueue& database, ReadConnectionPool* readers,
                               MainExecutor& mainExecutor, const Logger* logger, SerialExecutor* readsAhead)
    : parts_(std::make_unique<Parts>()) {
  Parts& parts = *parts_;
  const YouProfileSourceDependencies dependencies = YouProfileSourceDependencies::standard();
  YouStore::Dependencies store{
      .context =
          ValueObservationContext{database, mainExecutor, parts.retryTimer, logger, &parts.fetches, readers},
      .now = [] { return SystemClock().nowMs(); },
      .calendar = [] { return Calendar::current(); },
      .hooks = {},
      .instrumentation = {},
      .loadSource =
          [dependencies](Connection& db, const std::string& today, std::int64_t nowMs,
                         const Calendar& calendar) {
            // Weeks are counted as the user's locale numbers them.
            const YouProfileNamedEvidenceCalendar named{calendar,
                                                        youProfileLocaleWeekRules(timeFormatsLocale())};
            return YouProfileSourceSnapshot::load(today, nowMs, named, db, dependencies);
          },
      .makeSnapshot = [assembler = &parts.assembler](
                          const YouProfileSourceSnapshot& source,
                          const Calendar& calendar) { return assembler->make(source, calendar); },
      .background = &parts.background,
      .readAhead = readsAhead,
  };
  parts.store = std::make_unique<YouStore>(std::move(store));
}

YouStoreWiring::~YouStoreWiring() {
  // Nothing the executors still hold may outlive what it points into.
  parts_->store.reset();
  parts_->background.shutdown();
  parts_->fetches.shutdown();
}

YouStore& YouStoreWiring::store() { return *parts_->store; }

}  // namespace orlune
