#include "app/store_wiring.h"

#include "database/days/day_key.h"
#include "stores/live_capture_source.h"

namespace orlune {

namespace {

// Capture's published live state, read as the live-data loop reads it.
class SnapshotLiveCaptureSource final : public LiveCaptureSource {
 public:
  explicit SnapshotLiveCaptureSource(const LiveCaptureSnapshot& snapshot) : snapshot_(snapshot) {}

  std::optional<LiveBlock> liveBlock() override { return snapshot_.openBlock; }
  std::optional<DayCoverage::Interval> openDegradedInterval() override {
    if (!snapshot_.openDegradedInterval) return std::nullopt;
    return DayCoverage::Interval{snapshot_.openDegradedInterval->first,
                                 snapshot_.openDegradedInterval->second};
  }
  std::vector<DayCoverage::Interval> pendingUnobservedIntervals() override {
    std::vector<DayCoverage::Interval> intervals;
    intervals.reserve(snapshot_.pendingUnobserved.size());
    for (const auto& [start, end] : snapshot_.pendingUnobserved) intervals.push_back({start, end});
    return intervals;
  }
  std::optional<RecordingSaveStatus> recordingSaveStatus() override {
    if (!snapshot_.saving.problem) return std::nullopt;
    return RecordingSaveStatus{*snapshot_.saving.problem, snapshot_.saving.since};
  }

 private:
  const LiveCaptureSnapshot& snapshot_;
};

}  // namespace

StoreWiring::StoreWiring(DatabaseQueue& database, ReadConnectionPool& readers, MainExecutor& mainExecutor,
                         const Logger* logger) {
  ValueObservationContext context{database, mainExecutor, retryTimer_, logger, &fetchExecutor_, &readers};
  const std::int64_t now = clock_.nowMs();
  // The calendar is asked again at each use, so the stores follow a change
  // of the host's zone.
  auto calendar = [] { return Calendar::current(); };
  dayStore_ = std::make_unique<DayStore>(context, calendar, StoreObservationHooks{}, dayKey(now, calendar()),
                                         false, [this] { return clock_.nowMs(); });
  weekStore_ = std::make_unique<WeekStore>(context, calendar, StoreObservationHooks{}, now);
  historyWarmer_ =
      std::make_unique<StreamHistoryWarmer>(context, readers, calendar, [this] { return clock_.nowMs(); });
  historyWarmer_->start();
}

StoreWiring::~StoreWiring() {
  // The stores end their observations before the fetch thread and the
  // timer go.
  historyWarmer_.reset();
  weekStore_.reset();
  dayStore_.reset();
}

void StoreWiring::applyLiveCapture(const LiveCaptureSnapshot& snapshot) {
  SnapshotLiveCaptureSource source(snapshot);
  pushLiveCapture(source, *dayStore_, *weekStore_);
}

}  // namespace orlune
