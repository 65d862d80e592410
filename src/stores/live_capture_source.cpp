#include "stores/live_capture_source.h"

#include "stores/day_store.h"
#include "stores/week_store.h"

namespace orlune {

void pushLiveCapture(LiveCaptureSource& source, DayStore& dayStore, WeekStore& weekStore) {
  const auto open = source.liveBlock();
  dayStore.setOpenBlock(open);
  weekStore.setOpenBlock(open);
  dayStore.setOpenDegradedInterval(source.openDegradedInterval());
  dayStore.setPendingUnobservedIntervals(source.pendingUnobservedIntervals());
  dayStore.setRecordingSaveStatus(source.recordingSaveStatus());
}

}  // namespace orlune
