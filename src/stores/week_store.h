#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/live_block.h"
#include "model/day/thing_summary.h"
#include "settings/store_observation_hooks.h"
#include "stores/observation_handle.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"
#include "stores/week_summary.h"

namespace orlune {

// The view store of one week for the week page: the day whose week is
// shown, the week's stored blocks and their totals, kept current by one
// observation of the week's blocks, and capture's open block, which the
// application pushes in. Main thread only.
class WeekStore {
 public:
  enum class Field { anchorDay, storedSummary, things, storedBlocks, openBlock };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // Starts idle on the week of `nowMs`, with seven empty days.
  WeekStore(ValueObservationContext context, std::function<Calendar()> calendar, StoreObservationHooks hooks,
            std::int64_t nowMs);
  ~WeekStore();
  WeekStore(const WeekStore&) = delete;
  WeekStore& operator=(const WeekStore&) = delete;

  // Points the store at the week of a day (none keeps the current anchor)
  // and observes that week's blocks (Monday to Sunday); does nothing while
  // it already observes the same anchor. The first value is applied before
  // this returns.
  void observe(std::optional<std::string> anchorDay = std::nullopt);
  void stopObserving();
  bool isObserving() const { return static_cast<bool>(observation_); }

  const std::string& anchorDay() const;
  const WeekSummary& storedSummary() const;
  // The week's things, as the week page sets them; empty at first.
  const std::vector<ThingSummary>& things() const;
  const std::vector<Block>& storedBlocks() const;
  const std::optional<LiveBlock>& openBlock() const;

  // Announces only a different list (compared element by element).
  void setThings(std::vector<ThingSummary> things);
  // Announces only a different block.
  void setOpenBlock(std::optional<LiveBlock> block);

  // The blocks to show at `nowMs`: the stored blocks, with the open block
  // composed in when it began on one of the stored week's days.
  std::vector<Block> blocks(std::int64_t nowMs) const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

  // The week's blocks and their summary as one fetch reads them.
  struct Snapshot {
    std::vector<Block> blocks;  // by start
    WeekSummary summary;
    bool operator==(const Snapshot&) const = default;
  };

 private:
  struct Core;
  ValueObservationContext context_;
  std::function<Calendar()> calendar_;
  StoreObservationHooks hooks_;
  std::shared_ptr<Core> core_;
  ObservationHandle observation_;
};

// The things seen on more than one day, in their order. Pure.
std::vector<ThingSummary> recurringThings(const std::vector<ThingSummary>& things);

}  // namespace orlune
