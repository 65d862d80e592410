#pragma once

#include <optional>
#include <vector>

#include "database/records/live_block.h"
#include "model/day/day_coverage.h"
#include "model/day/recording_save_status.h"

namespace orlune {

class DayStore;
class WeekStore;

// What the application's live-data loop reads from capture once a second:
// the open block, the open degraded interval (from the degraded-since
// instant to the later of the last tick and that instant) and the
// unobserved intervals not yet written, and whether what is recorded can be
// saved.
class LiveCaptureSource {
 public:
  virtual ~LiveCaptureSource() = default;
  virtual std::optional<LiveBlock> liveBlock() = 0;
  virtual std::optional<DayCoverage::Interval> openDegradedInterval() = 0;
  virtual std::vector<DayCoverage::Interval> pendingUnobservedIntervals() = 0;
  virtual std::optional<RecordingSaveStatus> recordingSaveStatus() { return std::nullopt; }
};

// One step of the live-data loop, on the main thread: the open block into
// both stores, the degraded and pending intervals and the save status into
// the day store. The
// stores announce only what changed.
void pushLiveCapture(LiveCaptureSource& source, DayStore& dayStore, WeekStore& weekStore);

}  // namespace orlune
