#include "stores/live_capture_feed.h"

#include "stores/day_store.h"
#include "stores/week_store.h"

namespace orlune {

void pushLiveCapture(LiveCaptureFeed& feed, DayStore& dayStore, WeekStore& weekStore) {
  const auto open = feed.liveBlock();
  dayStore.setOpenBlock(open);
  weekStore.setOpenBlock(open);
  dayStore.setOpenDegradedInterval(feed.openDegradedInterval());
  dayStore.setPendingUnobservedIntervals(feed.pendingUnobservedIntervals());
}

}  // namespace orlune
