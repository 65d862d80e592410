#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "model/planning/plan_week.h"
#include "settings/store_observation_hooks.h"
#include "stores/observation_handle.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"

namespace orlune {

class CalendarNameDirectory;

// The plan week the plan page and the week views show, kept current by one
// observation of the database. Main thread only. `now` is read at each
// fetch, so tense and facts move on with the database, not with a timer.
class PlanWeekStore {
 public:
  enum class Field { snapshot, hasLoadedSnapshot };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // Starts idle with the empty snapshot of the week that holds today. The
  // fact builder (the You profile's planned-block facts) must outlive the
  // store; without one no block has a fact.
  PlanWeekStore(ValueObservationContext context, std::function<Calendar()> calendar,
                std::function<std::int64_t()> now, StoreObservationHooks hooks,
                const CalendarNameDirectory& names, const PlanWeekFactBuilder* facts);
  ~PlanWeekStore();
  PlanWeekStore(const PlanWeekStore&) = delete;
  PlanWeekStore& operator=(const PlanWeekStore&) = delete;

  // Follows the week that holds the day key; nothing happens while the
  // observation runs and the key is the shown week's start. The first value is applied
  // before this returns.
  void observe(const std::string& day);
  // From now on every observe() reads its first value on the fetch executor
  // too, so the main thread never waits for a week; until it arrives the
  // snapshot is the new week's empty one and hasLoadedSnapshot is false.
  void readFirstSnapshotInBackground() { firstReadInBackground_ = true; }
  // Cancels the observation; the snapshot keeps its last value.
  void cancel();
  bool isObserving() const { return static_cast<bool>(observation_); }

  const PlanWeekSnapshot& snapshot() const;
  bool hasLoadedSnapshot() const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

 private:
  struct Core;
  ValueObservationContext context_;
  std::function<Calendar()> calendar_;
  std::function<std::int64_t()> now_;
  StoreObservationHooks hooks_;
  const CalendarNameDirectory& names_;
  const PlanWeekFactBuilder* facts_;
  std::shared_ptr<Core> core_;
  ObservationHandle observation_;
  bool firstReadInBackground_ = false;
};

}  // namespace orlune
