#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "settings/store_observation_hooks.h"
#include "stores/observation_handle.h"
#include "stores/store_change_registrar.h"
#include "stores/uncategorized_item.h"
#include "stores/value_observation.h"

namespace orlune {

// The largest groups of time filed under "Other" over the whole history
// (at most 20, each over a minute), for the categories settings, and
// whether there is any, for the main window's badge. Main thread only.
//
// The observation runs while a window that shows the store is on screen:
// the grouping reads every "Other" block, so it must not follow every
// commit for the whole life of the process.
class UncategorizedStore {
 public:
  static constexpr std::int64_t kLimit = 20;

  enum class Field { items, hasItems };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  UncategorizedStore(ValueObservationContext context, StoreObservationHooks hooks);
  ~UncategorizedStore();
  UncategorizedStore(const UncategorizedStore&) = delete;
  UncategorizedStore& operator=(const UncategorizedStore&) = delete;

  // Starts the observation; does nothing while it runs. The first fetch
  // runs on the context's fetch executor (inline without one), then one
  // after each commit that writes `blocks`; each fetch reports
  // StoreQuery::uncategorized. A list equal to the one delivered before is
  // not delivered again; a new one sets items, then hasItems. A failed
  // fetch leaves both as they were.
  void startObserving();
  // Ends the observation; items and hasItems keep their last values and no
  // fetch runs until the next start.
  void stopObserving();
  bool isObserving() const;

  const std::vector<UncategorizedItem>& items() const;
  bool hasItems() const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

 private:
  struct Core;
  ValueObservationContext context_;
  StoreObservationHooks hooks_;
  std::shared_ptr<Core> core_;
};

}  // namespace orlune
