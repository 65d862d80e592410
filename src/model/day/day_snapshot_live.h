#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "database/records/calendar_status.h"
#include "database/records/day_event.h"
#include "model/day/day_snapshot.h"

namespace orlune {

class StreamOwnershipSnapshot;
struct DaySnapshotSources;

// What the live snapshot reads of the store behind the open day (its day,
// blocks with the open block composed in, ownership, day events and
// snapshot sources). The view stores implement it; each read goes through
// the store's observation, so a view built from the snapshot refreshes when
// any of them changes.
class DaySnapshotDayStore {
 public:
  virtual ~DaySnapshotDayStore() = default;
  virtual std::string day() const = 0;
  // The stored blocks plus the open block composed in at now when it starts
  // on the store's day.
  virtual std::vector<Block> blocks(std::int64_t now) const = 0;
  virtual const StreamOwnershipSnapshot& ownership() const = 0;
  virtual const std::vector<DayEvent>& dayEvents() const = 0;
  // DaySnapshotSources::empty() until the first load.
  virtual const DaySnapshotSources& snapshotSources() const = 0;
};

// What the live snapshot reads of the menu-bar panel's store: the calendar
// status of its rest-of-day inputs, absent until the panel's first load.
class DaySnapshotPanelStore {
 public:
  virtual ~DaySnapshotPanelStore() = default;
  virtual std::optional<CalendarTruthStatus> restInputsCalendarStatus() const = 0;
};

}  // namespace orlune
