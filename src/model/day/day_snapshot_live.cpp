#include "model/day/day_snapshot_live.h"

#include <algorithm>

#include "model/day/day_snapshot_builder.h"
#include "model/day/day_snapshot_sources.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_transitions.h"

namespace orlune {

DaySnapshot DaySnapshot::live(const DaySnapshotDayStore& dayStore, const DaySnapshotPanelStore& panelStore,
                              std::int64_t now) {
  DaySnapshot snapshot;
  snapshot.day = dayStore.day();
  snapshot.now = now;

  std::vector<Block> blocks = dayStore.blocks(now);
  // The store keeps its blocks in order; sorting moves whole blocks, so it
  // runs only when needed.
  const bool sorted = std::is_sorted(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
    return a.start != b.start ? a.start < b.start : a.id < b.id;
  });
  if (!sorted) sortBlocksByStart(blocks);
  const StreamOwnershipSnapshot& ownership = dayStore.ownership();
  const std::vector<DayEvent>& dayEvents = dayStore.dayEvents();
  const DaySnapshotSources& sources = dayStore.snapshotSources();

  snapshot.segments = DaySnapshotBuilder::segmentsOf(blocks, now, ownership, sources);
  snapshot.meetings =
      DaySnapshotBuilder::meetings(snapshot.segments, sources.meetingSpans, now, sources.designations);
  const std::int64_t idleMinutes = sources.settings.idleMinutes;
  snapshot.idleGaps = DaySnapshotBuilder::idleGaps(snapshot.segments, dayEvents, now, idleMinutes * 60'000);
  snapshot.calendarStatus = panelStore.restInputsCalendarStatus().value_or(CalendarTruthStatus::checking);
  snapshot.config.workingHours = sources.settings.workingSchedule.schedule.ranges;
  snapshot.config.idleMinutes = idleMinutes;
  return snapshot;
}

}  // namespace orlune
