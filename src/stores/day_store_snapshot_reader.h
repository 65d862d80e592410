#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/day/day_snapshot_live.h"
#include "stores/day_store.h"

namespace orlune {

// A day store as the live day snapshot reads it: its day, its blocks with
// the open block composed in, its ownership, events and snapshot sources.
// Holds the store by reference; main thread only.
class DayStoreSnapshotReader final : public DaySnapshotDayStore {
 public:
  explicit DayStoreSnapshotReader(const DayStore& store) : store_(store) {}

  std::string day() const override { return store_.day(); }
  std::vector<Block> blocks(std::int64_t now) const override { return store_.blocks(now); }
  const StreamOwnershipSnapshot& ownership() const override { return store_.ownership(); }
  const std::vector<DayEvent>& dayEvents() const override { return store_.dayEvents(); }
  const DaySnapshotSources& snapshotSources() const override { return store_.snapshotSources(); }

 private:
  const DayStore& store_;
};

}  // namespace orlune
