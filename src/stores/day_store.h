#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/live_block.h"
#include "model/day/recording_save_status.h"
#include "settings/store_observation_hooks.h"
#include "stores/day_store_snapshot.h"
#include "stores/observation_handle.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"

namespace orlune {

// The view store of one day: its stored blocks and totals, the streams of
// the day and of its week, stream ownership, the day's events and whether
// its coverage can be judged, kept current by one observation of the day;
// on a store that tracks the history boundary also the earliest recorded
// day; and capture's open block, degraded interval and pending unobserved
// intervals, which the application pushes in. The stream ownership and the
// streams' history before the day come from what the database's readers
// keep (StreamHistoryCache), so a fetch reads little more than its own day.
// Main thread only.
class DayStore {
 public:
  enum class Field {
    day,
    earliestRecordedDay,
    storedBlocks,
    storedSummary,
    streams,
    weeklyStreams,
    streamObservationDays,
    ownership,
    dayEvents,
    coverageAvailability,
    observationRecordSince,
    openBlock,
    openDegradedInterval,
    pendingUnobservedIntervals,
    snapshotSources,
    recordingSaveStatus,
    hasLoaded,
  };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // `calendar` gives the calendar in which day keys of instants and day
  // starts are computed (the application's follows the host's zone); `nowMs`
  // the wall clock a fetch judges coverage by.
  DayStore(ValueObservationContext context, std::function<Calendar()> calendar, StoreObservationHooks hooks,
           std::string day, bool tracksHistoryBoundary, std::function<std::int64_t()> nowMs);
  ~DayStore();
  DayStore(const DayStore&) = delete;
  DayStore& operator=(const DayStore&) = delete;

  // Points the store at a day (none keeps the current one) and starts what
  // must run: the day observation unless it already runs for that day, and
  // on a tracking store the history-boundary observation when missing; the
  // latter is never restarted by a change of day. The first values are read
  // off this thread and arrive later, through the main executor: until the
  // day's first value is applied hasLoaded() is false and the published
  // values are the earlier day's (or the empty ones).
  void observe(std::optional<std::string> day = std::nullopt);
  // Ends both observations; the published values stay.
  void stopObserving();
  bool isObservingDay() const { return static_cast<bool>(observation_); }
  bool isObservingHistoryBoundary() const { return static_cast<bool>(historyBoundaryObservation_); }

  // ---- Published fields.
  const std::string& day() const;
  // Whether the values published are those of day(): false from a change of
  // day until its first value is applied; a stop keeps it.
  bool hasLoaded() const;
  const std::optional<std::string>& earliestRecordedDay() const;
  const std::vector<Block>& storedBlocks() const;
  const DaySummary& storedSummary() const;
  const std::vector<StreamSummary>& streams() const;
  const std::vector<StreamSummary>& weeklyStreams() const;
  // Of each of streams(), the days it was observed on up to the day.
  const DayListsByStream& streamObservationDays() const;
  const StreamOwnershipSnapshot& ownership() const;
  const std::vector<DayEvent>& dayEvents() const;
  DayCoverage::Availability coverageAvailability() const;
  std::optional<std::int64_t> observationRecordSince() const;
  const std::optional<LiveBlock>& openBlock() const;
  const std::optional<DayCoverage::Interval>& openDegradedInterval() const;
  const std::vector<DayCoverage::Interval>& pendingUnobservedIntervals() const;
  // While what is recorded cannot be saved: why.
  const std::optional<RecordingSaveStatus>& recordingSaveStatus() const;
  // The day snapshot's inputs besides the blocks; empty until the first load.
  const DaySnapshotSources& snapshotSources() const;

  // Announces only a different block.
  void setOpenBlock(std::optional<LiveBlock> block);
  // With an unchanged start, a new end announces only when it falls in
  // another minute (end / 60,000, toward zero); until then the older end
  // stays. Any other difference announces at once.
  void setOpenDegradedInterval(std::optional<DayCoverage::Interval> interval);
  void setPendingUnobservedIntervals(std::vector<DayCoverage::Interval> intervals);
  void setRecordingSaveStatus(std::optional<RecordingSaveStatus> status);

  // The day's blocks to show at `nowMs`: the stored blocks, with the open
  // block composed in when it began on this day in the store's calendar.
  std::vector<Block> blocks(std::int64_t nowMs) const;
  // The block `blocks(nowMs)` adds after the stored ones, if any; with
  // storedBlocks() the same day without copying the stored blocks.
  std::optional<Block> composedOpenBlock(std::int64_t nowMs) const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

 private:
  struct Core;
  // What the day's fetches last read of the streams' observation days, on
  // the fetching thread.
  struct LastObservationDays {
    std::mutex mutex;
    DayListsByStream read;
    // Replaces each list equal to the last one read with that one.
    void handOn(DayListsByStream& days);
  };
  void startDayObservation();
  void startHistoryBoundaryObservation();

  ValueObservationContext context_;
  std::function<Calendar()> calendar_;
  StoreObservationHooks hooks_;
  bool tracksHistoryBoundary_;
  std::function<std::int64_t()> nowMs_;
  std::shared_ptr<Core> core_;
  ObservationHandle observation_;
  ObservationHandle historyBoundaryObservation_;
};

}  // namespace orlune
