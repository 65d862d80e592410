#include "stores/today_panel_store.h"

#include <mutex>
#include <utility>
#include <vector>

#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_review_snapshot.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"
#include "stores/day_key_calendar.h"

namespace orlune {

namespace {

constexpr std::string_view kTodayPanelNewestReadyGenerationSql =
    "SELECT id FROM calendar_snapshot_generations\nWHERE state = 'ready' ORDER BY id DESC LIMIT 1";
constexpr std::string_view kTodayPanelDayEventsSql =
    "SELECT * FROM events\nWHERE end_ts > ? AND start_ts < ? AND last_seen_generation = ?\n"
    "  AND deletion_state = 'active'\nORDER BY start_ts, id";

std::vector<CraftInterval> todayPanelWorkingIntervals(Connection& db, const std::string& day,
                                                      const Calendar& calendar) {
  const auto state = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, db));
  std::vector<CraftInterval> out;
  try {
    for (const auto& interval : state.schedule.intervals(day, calendar))
      out.push_back({interval.startMs, interval.endMs});
  } catch (const WorkingScheduleValidationFailure&) {
    // A malformed day key: no working time.
  }
  return out;
}

}  // namespace

struct TodayPanelStore::Core {
  std::string day;
  bool hasLoaded = false;
  bool hasAnyStream = false;
  std::optional<TodayRestOfDayInputs> restInputs;
  std::int64_t revision = 0;
  struct RestCache {
    std::int64_t minute = 0;
    std::int64_t revision = 0;
    TodayRestOfDay value;
  };
  std::optional<RestCache> restCache;
  std::int64_t restComputations = 0;
  std::uint64_t generation = 0;  // of the running observations; values of others are dropped
  StoreChangeRegistrar<Field> registrar;
};

// The two observations of one start. They may still be in the making on the
// background executor when the panel goes away: cancelling first makes the
// late handles end at once.
struct TodayPanelStore::Running {
  std::mutex mutex;
  bool cancelled = false;
  ObservationHandle streams;
  ObservationHandle rest;

  bool isCancelled() {
    std::lock_guard lock(mutex);
    return cancelled;
  }
  void adopt(ObservationHandle& slot, ObservationHandle made) {
    std::lock_guard lock(mutex);
    if (cancelled) {
      made.cancel();
      return;
    }
    slot = std::move(made);
  }
  void cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
    streams.cancel();
    rest.cancel();
  }
};

TodayPanelStore::TodayPanelStore(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), core_(std::make_shared<Core>()) {
  core_->day = dependencies_.day;
}

TodayPanelStore::~TodayPanelStore() { stop(); }

bool TodayPanelStore::fetchHasAnyStream(Connection& db, const StoreObservationHooks& hooks) {
  if (hooks.didRunQuery) hooks.didRunQuery(StoreQuery::todayPanelStreams);
  const auto row = db.fetchOne<std::optional<std::int64_t>>("SELECT EXISTS (SELECT 1 FROM streams)", {},
                                                            [](const Row& r) { return r.optionalInt64(0); });
  return row && *row && **row != 0;
}

TodayRestOfDayInputs TodayPanelStore::fetchRestInputs(Connection& db, const std::string& day,
                                                      const Calendar& calendar,
                                                      const StoreObservationHooks& hooks) {
  if (hooks.didRunQuery) hooks.didRunQuery(StoreQuery::todayPanelRestOfDay);
  TodayRestOfDayInputs inputs;
  inputs.day = day;
  inputs.workingIntervals = todayPanelWorkingIntervals(db, day, calendar);
  inputs.calendarStatus = CraftCalendarTruth::lastSettled(db).status;
  if (inputs.calendarStatus != CalendarTruthStatus::ready) return inputs;
  const auto generation = db.fetchOne<std::optional<std::int64_t>>(
      kTodayPanelNewestReadyGenerationSql, {}, [](const Row& r) { return r.optionalInt64("id"); });
  if (!generation || !*generation) return inputs;
  const auto nextDay = dayKeyAddingDays(1, day);
  const auto dayStart = dayStartMs(day, calendar);
  const auto dayEnd = nextDay ? dayStartMs(*nextDay, calendar) : std::nullopt;
  if (!dayStart || !dayEnd) return inputs;
  std::vector<EventRow> rows;
  db.forEach(kTodayPanelDayEventsSql, sqlArguments(*dayStart, *dayEnd, **generation),
             [&](const Row& row) { rows.push_back(EventRow::decode(row)); });
  const auto holds = CraftQueries::writtenHoldEventIDs(*dayStart, *dayEnd, db);
  const std::map<std::string, std::string> noColours;
  for (const auto& row : rows) {
    if (auto event = CraftQueries::planningEvent(row, noColours, holds)) {
      event->calendarColorHex.reset();
      inputs.events.push_back(std::move(*event));
    }
  }
  return inputs;
}

void TodayPanelStore::start(std::optional<std::string> day) {
  const std::string d = day.value_or(core_->day);
  if (running_ && d == core_->day) return;
  stop();
  if (d != core_->day) setRestInputs(std::nullopt);
  core_->registrar.set(core_->day, d, Field::day);
  ++core_->revision;

  const std::uint64_t generation = ++core_->generation;
  std::weak_ptr<Core> weak = core_;
  auto applyStreams = [weak, generation](bool present) {
    auto core = weak.lock();
    if (!core || core->generation != generation) return;
    core->registrar.set(core->hasAnyStream, present, Field::hasAnyStream);
    core->registrar.set(core->hasLoaded, true, Field::hasLoaded);
  };
  auto applyRest = [weak, generation](TodayRestOfDayInputs inputs) {
    auto core = weak.lock();
    if (!core || core->generation != generation) return;
    core->registrar.set(core->restInputs, std::optional<TodayRestOfDayInputs>(std::move(inputs)),
                        Field::restInputs);
    ++core->revision;
  };
  auto fetchStreams = [hooks = dependencies_.hooks](Connection& db) { return fetchHasAnyStream(db, hooks); };
  auto fetchRest = [hooks = dependencies_.hooks, calendar = dependencies_.calendar(), d](Connection& db) {
    return fetchRestInputs(db, d, calendar, hooks);
  };

  running_ = std::make_shared<Running>();
  SerialExecutor* background = dependencies_.background;
  if (background == nullptr) {
    running_->adopt(running_->streams,
                    observeValue<bool>(dependencies_.context, "todayPanelStreams", std::move(fetchStreams),
                                       std::move(applyStreams), {}));
    running_->adopt(running_->rest, observeValue<TodayRestOfDayInputs>(
                                        dependencies_.context, "todayPanelRestOfDay", std::move(fetchRest),
                                        std::move(applyRest), {}, ObservationDuplicates::deliver));
    return;
  }
  // The first values are read on the background executor too; every value
  // reaches the store on the main thread.
  MainExecutor* main = &dependencies_.context.mainExecutor;
  auto streamsOnMain = [main, applyStreams](bool present) {
    main->post([applyStreams, present] { applyStreams(present); });
  };
  auto restOnMain = [main, applyRest](TodayRestOfDayInputs inputs) {
    main->post([applyRest, inputs = std::move(inputs)]() mutable { applyRest(std::move(inputs)); });
  };
  background->post([running = running_, context = dependencies_.context,
                    fetchStreams = std::move(fetchStreams), fetchRest = std::move(fetchRest),
                    streamsOnMain = std::move(streamsOnMain), restOnMain = std::move(restOnMain)]() mutable {
    if (running->isCancelled()) return;
    running->adopt(running->streams, observeValue<bool>(context, "todayPanelStreams", std::move(fetchStreams),
                                                        std::move(streamsOnMain), {}));
    if (running->isCancelled()) return;
    running->adopt(running->rest, observeValue<TodayRestOfDayInputs>(
                                      context, "todayPanelRestOfDay", std::move(fetchRest),
                                      std::move(restOnMain), {}, ObservationDuplicates::deliver));
  });
}

void TodayPanelStore::stop() {
  if (!running_) return;
  running_->cancel();
  running_.reset();
  ++core_->generation;
}

bool TodayPanelStore::isObserving() const { return running_ != nullptr; }

std::optional<TodayRestOfDay> TodayPanelStore::restOfDay(std::int64_t now) {
  if (!core_->restInputs) return std::nullopt;
  const std::int64_t minute = now / 60'000;
  if (core_->restCache && core_->restCache->minute == minute && core_->restCache->revision == core_->revision)
    return core_->restCache->value;
  auto value = TodayRestOfDay::compute(*core_->restInputs, now);
  ++core_->restComputations;
  core_->restCache = Core::RestCache{minute, core_->revision, value};
  return value;
}

const std::string& TodayPanelStore::day() const { return core_->day; }
bool TodayPanelStore::hasLoaded() const { return core_->hasLoaded; }
bool TodayPanelStore::hasAnyStream() const { return core_->hasAnyStream; }
const std::optional<TodayRestOfDayInputs>& TodayPanelStore::restInputs() const { return core_->restInputs; }

void TodayPanelStore::setRestInputs(std::optional<TodayRestOfDayInputs> inputs) {
  core_->registrar.set(core_->restInputs, std::move(inputs), Field::restInputs);
}

std::int64_t TodayPanelStore::revision() const { return core_->revision; }
std::int64_t TodayPanelStore::restComputations() const { return core_->restComputations; }

std::optional<CalendarTruthStatus> TodayPanelStore::restInputsCalendarStatus() const {
  if (!core_->restInputs) return std::nullopt;
  return core_->restInputs->calendarStatus;
}

TodayPanelStore::ObserverId TodayPanelStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void TodayPanelStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
