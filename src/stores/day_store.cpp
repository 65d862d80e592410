#include "stores/day_store.h"

#include <mutex>
#include <utility>

#include "database/days/day_key.h"
#include "stores/live_block_composition.h"
#include "stores/stream_history_cache.h"

namespace orlune {

struct DayStore::Core {
  std::string day;
  std::optional<std::string> earliestRecordedDay;
  std::vector<Block> storedBlocks;
  DaySummary storedSummary;
  std::vector<StreamSummary> streams;
  std::vector<StreamSummary> weeklyStreams;
  DayListsByStream streamObservationDays;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership =
      std::make_shared<const StreamOwnershipSnapshot>();
  std::vector<DayEvent> dayEvents;
  DayCoverage::Availability coverageAvailability = DayCoverage::Availability::unknown;
  std::optional<std::int64_t> observationRecordSince;
  std::optional<LiveBlock> openBlock;
  std::optional<DayCoverage::Interval> openDegradedInterval;
  std::vector<DayCoverage::Interval> pendingUnobservedIntervals;
  std::optional<RecordingSaveStatus> recordingSaveStatus;
  DaySnapshotSources snapshotSources = DaySnapshotSources::empty();
  bool hasLoaded = false;
  StoreChangeRegistrar<Field> registrar;

  void apply(DayStoreSnapshot snapshot) {
    registrar.set(storedBlocks, std::move(snapshot.blocks), Field::storedBlocks);
    registrar.set(storedSummary, std::move(snapshot.summary), Field::storedSummary);
    registrar.set(streams, std::move(snapshot.streams), Field::streams);
    registrar.set(weeklyStreams, std::move(snapshot.weeklyStreams), Field::weeklyStreams);
    registrar.set(streamObservationDays, std::move(snapshot.streamObservationDays),
                  Field::streamObservationDays);
    // Compared by value: an equal snapshot leaves the held one in place.
    if (ownership != snapshot.ownership && *ownership != *snapshot.ownership) {
      ownership = std::move(snapshot.ownership);
      registrar.announce(Field::ownership);
    }
    registrar.set(dayEvents, std::move(snapshot.dayEvents), Field::dayEvents);
    registrar.set(coverageAvailability, snapshot.coverageAvailability, Field::coverageAvailability);
    registrar.set(observationRecordSince, snapshot.observationRecordSince, Field::observationRecordSince);
    registrar.set(snapshotSources, std::move(snapshot.snapshotSources), Field::snapshotSources);
    registrar.set(hasLoaded, true, Field::hasLoaded);
  }
};

void DayStore::LastObservationDays::handOn(DayListsByStream& days) {
  const std::lock_guard lock(mutex);
  for (auto& [stream, list] : days) {
    const auto previous = read.find(stream);
    if (previous != read.end() && previous->second == list) list = previous->second;
  }
  read = days;
}

DayStore::DayStore(ValueObservationContext context, std::function<Calendar()> calendar,
                   StoreObservationHooks hooks, std::string day, bool tracksHistoryBoundary,
                   std::function<std::int64_t()> nowMs)
    : context_(context),
      calendar_(std::move(calendar)),
      hooks_(std::move(hooks)),
      tracksHistoryBoundary_(tracksHistoryBoundary),
      nowMs_(std::move(nowMs)),
      core_(std::make_shared<Core>()) {
  core_->storedSummary = DaySummary::init(day, {});
  core_->day = std::move(day);
}

DayStore::~DayStore() {
  observation_.cancel();
  historyBoundaryObservation_.cancel();
}

void DayStore::observe(std::optional<std::string> day) {
  std::string target = day ? std::move(*day) : core_->day;
  if (observation_ && target == core_->day) {
    if (tracksHistoryBoundary_ && !historyBoundaryObservation_) startHistoryBoundaryObservation();
    return;
  }
  const bool startBoundary = tracksHistoryBoundary_ && !historyBoundaryObservation_;
  observation_.cancel();
  if (target != core_->day) core_->registrar.set(core_->hasLoaded, false, Field::hasLoaded);
  core_->registrar.set(core_->day, std::move(target), Field::day);
  // The boundary's one-row read goes first: the day's snapshot then lands
  // with it known, and the page lays the day out once instead of again
  // for the boundary a turn later.
  if (startBoundary) startHistoryBoundaryObservation();
  startDayObservation();
}

void DayStore::stopObserving() {
  observation_.cancel();
  historyBoundaryObservation_.cancel();
}

void DayStore::startDayObservation() {
  // The fetch holds copies only, never the store. A stream's observation
  // days equal to the ones the last fetch read are handed on as those: the
  // main thread then compares, keeps and lays out the day's cards without
  // going over days that span the whole history.
  auto fetch = [hooks = hooks_, day = core_->day, calendar = calendar_(), nowMs = nowMs_,
                kept = &context_.database.derivedState<StreamHistoryCache>(),
                last = std::make_shared<LastObservationDays>()](Connection& db) {
    hooks.ranQuery(StoreQuery::day);
    DayStoreSnapshot snapshot = DayStoreSnapshot::fetch(db, day, calendar, nowMs(), kept);
    last->handOn(snapshot.streamObservationDays);
    return snapshot;
  };
  std::weak_ptr<Core> weak = core_;
  // The snapshot's setters announce only changed fields: the observation
  // keeps no copy of the last snapshot to compare.
  observation_ = observeValue<DayStoreSnapshot>(
      context_, "day", std::move(fetch),
      [weak](DayStoreSnapshot snapshot) {
        if (auto core = weak.lock()) core->apply(std::move(snapshot));
      },
      {}, ObservationDuplicates::deliver);
}

void DayStore::startHistoryBoundaryObservation() {
  auto fetch = [hooks = hooks_](Connection& db) {
    hooks.ranQuery(StoreQuery::historyBoundary);
    return db.queryText("SELECT MIN(day) FROM blocks");
  };
  std::weak_ptr<Core> weak = core_;
  historyBoundaryObservation_ = observeValue<std::optional<std::string>>(
      context_, "history boundary", std::move(fetch), [weak](std::optional<std::string> earliest) {
        if (auto core = weak.lock())
          core->registrar.set(core->earliestRecordedDay, std::move(earliest), Field::earliestRecordedDay);
      });
}

const std::string& DayStore::day() const { return core_->day; }
bool DayStore::hasLoaded() const { return core_->hasLoaded; }
const std::optional<std::string>& DayStore::earliestRecordedDay() const { return core_->earliestRecordedDay; }
const std::vector<Block>& DayStore::storedBlocks() const { return core_->storedBlocks; }
const DaySummary& DayStore::storedSummary() const { return core_->storedSummary; }
const std::vector<StreamSummary>& DayStore::streams() const { return core_->streams; }
const std::vector<StreamSummary>& DayStore::weeklyStreams() const { return core_->weeklyStreams; }
const DayListsByStream& DayStore::streamObservationDays() const { return core_->streamObservationDays; }
const StreamOwnershipSnapshot& DayStore::ownership() const { return *core_->ownership; }
const std::vector<DayEvent>& DayStore::dayEvents() const { return core_->dayEvents; }
DayCoverage::Availability DayStore::coverageAvailability() const { return core_->coverageAvailability; }
std::optional<std::int64_t> DayStore::observationRecordSince() const { return core_->observationRecordSince; }
const std::optional<LiveBlock>& DayStore::openBlock() const { return core_->openBlock; }
const std::optional<DayCoverage::Interval>& DayStore::openDegradedInterval() const {
  return core_->openDegradedInterval;
}
const std::vector<DayCoverage::Interval>& DayStore::pendingUnobservedIntervals() const {
  return core_->pendingUnobservedIntervals;
}

const std::optional<RecordingSaveStatus>& DayStore::recordingSaveStatus() const {
  return core_->recordingSaveStatus;
}
const DaySnapshotSources& DayStore::snapshotSources() const { return core_->snapshotSources; }

void DayStore::setOpenBlock(std::optional<LiveBlock> block) {
  core_->registrar.set(core_->openBlock, std::move(block), Field::openBlock);
}

void DayStore::setOpenDegradedInterval(std::optional<DayCoverage::Interval> interval) {
  auto& stored = core_->openDegradedInterval;
  if (stored && interval && stored->start == interval->start) {
    constexpr std::int64_t kMinuteMs = 60'000;
    if (stored->end / kMinuteMs == interval->end / kMinuteMs) return;  // the older end stays
  }
  core_->registrar.set(stored, interval, Field::openDegradedInterval);
}

void DayStore::setPendingUnobservedIntervals(std::vector<DayCoverage::Interval> intervals) {
  core_->registrar.set(core_->pendingUnobservedIntervals, std::move(intervals),
                       Field::pendingUnobservedIntervals);
}

void DayStore::setRecordingSaveStatus(std::optional<RecordingSaveStatus> status) {
  core_->registrar.set(core_->recordingSaveStatus, std::move(status), Field::recordingSaveStatus);
}

std::vector<Block> DayStore::blocks(std::int64_t nowMs) const {
  const auto& open = core_->openBlock;
  if (!open || dayKey(open->start, calendar_()) != core_->day) return core_->storedBlocks;
  return LiveBlockComposition::compose(core_->storedBlocks, nowMs, *open).blocks;
}

std::optional<Block> DayStore::composedOpenBlock(std::int64_t nowMs) const {
  const auto& open = core_->openBlock;
  if (!open || dayKey(open->start, calendar_()) != core_->day) return std::nullopt;
  return LiveBlockComposition::appendedOpenBlock(core_->storedBlocks, nowMs, *open);
}

DayStore::ObserverId DayStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void DayStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
