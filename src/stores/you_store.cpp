#include "stores/you_store.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <utility>

#include "base/heap_trim.h"
#include "database/days/day_key.h"
#include "database/sql/read_interruption.h"
#include "database/sql/table_access.h"

namespace orlune {

namespace you_store_detail {

// One load: the page and the summary of the source snapshot it was built
// from, both made off the main thread. The source itself goes once the page
// is built, so neither the observation's copy of the last load (kept to hold
// back an equal one) nor the value on its way to the main thread holds it.
struct YouStoreLoad {
  YouSourceSummary summary;
  YouProfileSnapshot page;
  bool operator==(const YouStoreLoad&) const = default;
};

}  // namespace you_store_detail

using you_store_detail::YouStoreLoad;

std::string_view rawValue(YouFailureCategory category) {
  switch (category) {
    case YouFailureCategory::database:
      return "database";
  }
  return {};
}

std::optional<YouFailureCategory> youFailureCategoryFromText(std::string_view text) {
  if (text == "database") return YouFailureCategory::database;
  return std::nullopt;
}

YouSourceSummary YouSourceSummary::of(const YouProfileSourceSnapshot& source) {
  return {source.today, source.semanticState.schedule.evidenceCompatibleRevision, source.rowCounts};
}

const YouProfileSnapshot* YouLoadState::ready() const {
  const auto* ready = std::get_if<Ready>(&value);
  return ready == nullptr ? nullptr : &ready->snapshot;
}

struct YouStore::Core {
  std::optional<YouSourceSummary> sourceSummary;
  std::string boundaryDay;
  std::int64_t generation = 0;
  YouLoadState loadState;
  std::shared_ptr<ReadAhead> readAhead;  // while a read ahead runs or waits for the page
  StoreChangeRegistrar<Field> registrar;
};

// The observation of one generation. It may still be in the making on the
// background executor when the page goes away: cancelling first makes the
// late handle end at once. Cancelling also ends a load under way: at a long
// history one takes many seconds of a core, which nothing would show.
struct YouStore::Running {
  std::mutex mutex;
  bool cancelled = false;
  ObservationHandle handle;
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

  bool isCancelled() {
    std::lock_guard lock(mutex);
    return cancelled;
  }
  void adopt(ObservationHandle made) {
    std::lock_guard lock(mutex);
    if (cancelled) {
      made.cancel();
      return;
    }
    handle = std::move(made);
  }
  void cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
    // The observation first, so that the load it ends counts as no failure.
    handle.cancel();
    stop->store(true);
  }
};

namespace {

void recordYouInstrumentation(const YouInstrumentationHooks& hooks, YouInstrumentationEvent event) {
  if (hooks.record) hooks.record(event);
}

// The page's inputs: a commit to any of these tables loads the page again,
// and a commit to no other does. The load also passes through tables the
// recorder writes every few seconds (blocks, day events) or that follow them
// (streams, civil time eras); what it takes from those reaches the page
// through the derived tables here, so recording does not reload the profile.
std::set<std::string> youStoreObservedTables() {
  return {"meta",
          "you_profile_day_facts",
          "day_rollups",
          "pins",
          "hold_attainment",
          "people",
          "you_profile_attribution_days",
          "you_profile_attributions",
          "you_profile_claim_history",
          "you_profile_chapter_facts",
          "meeting_spans",
          "events",
          "calendar_snapshot_generations"};
}

}  // namespace

YouStore::YouStore(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), core_(std::make_shared<Core>()) {
  core_->boundaryDay = todayDayKey();
}

YouStore::~YouStore() { stopObservation(); }

std::string YouStore::todayDayKey() const { return dayKey(dependencies_.now(), dependencies_.calendar()); }

void YouStore::setBoundaryDay(std::string day) {
  core_->registrar.set(core_->boundaryDay, std::move(day), Field::boundaryDay);
}

void YouStore::stopObservation() {
  if (running_) running_->cancel();
  running_.reset();
}

bool YouStore::isObserving() const { return running_ != nullptr; }

namespace {

// One load of the page for `day`, made off the main thread; its reads end
// early once `stop` (when given) is set.
std::function<YouStoreLoad(Connection&)> youStoreLoad(
    const YouStore::Dependencies& dependencies, const std::string& day,
    std::shared_ptr<const std::atomic<bool>> stop = nullptr) {
  return [hooks = dependencies.hooks, load = dependencies.loadSource, make = dependencies.makeSnapshot,
          now = dependencies.now, day, calendar = dependencies.calendar(), stop](Connection& db) {
    hooks.ranQuery(StoreQuery::you);
    YouStoreLoad loaded;
    {
      const ReadInterruption interruption(db, stop);
      // The load is the largest the app makes while it settles (the first
      // runs as the window opens): what was freed before it goes back to
      // the system first, so that its peak does not stand on top of it.
      returnFreedHeapToSystem();
      const YouProfileSourceSnapshot source = load(db, day, now(), calendar);
      loaded.summary = YouSourceSummary::of(source);
      // Reading the source freed as much as it keeps; the page is built
      // beside the source, on top of what is resident then.
      returnFreedHeapToSystem();
      loaded.page = make(source, calendar);
    }
    // The source of a long history and what reading it took stay resident
    // otherwise until the heap happens to shrink.
    returnFreedHeapToSystem();
    return loaded;
  };
}

}  // namespace

// The page read ahead of its first visit, and whether a commit has changed
// what it read since (told from any writing thread).
struct YouStore::ReadAhead {
  std::mutex mutex;
  std::set<std::string> follows = youStoreObservedTables();  // narrowed once read
  std::set<std::string> read;
  bool stale = false;
  std::optional<YouStoreLoad> load;
  DatabaseQueue::Subscription commits;

  void committed(const std::set<std::string>& written) {
    std::lock_guard lock(mutex);
    if (commitTouches(follows, written)) stale = true;
  }
};

void YouStore::startObservation() {
  stopObservation();
  core_->registrar.set(core_->generation, core_->generation + 1, Field::observationGeneration);
  const std::int64_t generation = core_->generation;
  const std::optional<std::int64_t> previousRevision =
      core_->sourceSummary ? core_->sourceSummary->scheduleRevision : std::nullopt;
  const auto startedAt = std::chrono::steady_clock::now();
  const YouInstrumentationHooks instrumentation = dependencies_.instrumentation;

  std::weak_ptr<Core> weak = core_;
  auto deliver = [weak, generation, startedAt, instrumentation](YouStoreLoad loaded) {
    auto core = weak.lock();
    if (!core || core->generation != generation) return;
    if (loaded.summary.today != core->boundaryDay) return;
    YouSourceSummary summary = std::move(loaded.summary);
    const YouProfileSourceRowCounts counts = summary.rowCounts;
    const std::optional<std::int64_t> revision = summary.scheduleRevision;
    core->registrar.set(core->sourceSummary, std::optional<YouSourceSummary>(std::move(summary)),
                        Field::sourceSummary);
    core->registrar.set(core->loadState, YouLoadState{YouLoadState::Ready{std::move(loaded.page)}},
                        Field::loadState);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt)
            .count();
    recordYouInstrumentation(instrumentation, {YouInstrumentationEvent::QueryCompleted{
                                                  generation, elapsed, revision, counts.factRows,
                                                  counts.namedMeetingRows, counts.collaboratorRows}});
  };
  auto fail = [weak, generation, instrumentation]() {
    auto core = weak.lock();
    if (!core || core->generation != generation) return;
    core->registrar.set(core->sourceSummary, std::optional<YouSourceSummary>(), Field::sourceSummary);
    core->registrar.set(core->loadState,
                        YouLoadState{YouLoadState::InitialFailure{YouFailureCategory::database}},
                        Field::loadState);
    recordYouInstrumentation(
        instrumentation, {YouInstrumentationEvent::QueryFailed{generation, YouFailureCategory::database}});
  };
  recordYouInstrumentation(instrumentation,
                           {YouInstrumentationEvent::ObservationStarted{generation, previousRevision}});
  running_ = std::make_shared<Running>();

  // The page read ahead and unchanged since is what is shown: the
  // observation follows on from it without loading it again.
  std::shared_ptr<ReadAhead> ahead = std::move(core_->readAhead);
  if (ahead && core_->loadState.ready() != nullptr) {
    std::unique_lock lock(ahead->mutex);
    if (!ahead->stale && ahead->load && ahead->load->summary.today == core_->boundaryDay) {
      YouStoreLoad shown = std::move(*ahead->load);
      const std::set<std::string> read = ahead->read;
      lock.unlock();
      running_->adopt(followValueOfTables<YouStoreLoad>(
          dependencies_.context, "you", youStoreObservedTables(), read, std::move(shown),
          youStoreLoad(dependencies_, core_->boundaryDay, running_->stop), std::move(deliver),
          std::move(fail)));
      // A commit that came before the observation was listening loads at once.
      lock.lock();
      if (!ahead->stale) return;
      lock.unlock();
      running_->cancel();
      running_ = std::make_shared<Running>();
    }
  }

  // A page read ahead of this day that changed since stays shown until its
  // new load arrives, as it would after any later commit; otherwise the
  // page shows its loading state.
  const bool showsReadAhead = ahead && core_->loadState.ready() != nullptr && core_->sourceSummary &&
                              core_->sourceSummary->today == core_->boundaryDay;
  if (!showsReadAhead) {
    core_->registrar.set(core_->sourceSummary, std::optional<YouSourceSummary>(), Field::sourceSummary);
    core_->registrar.set(core_->loadState, YouLoadState{YouLoadState::Loading{}}, Field::loadState);
  }
  // The first load runs on the observation's fetch executor like every
  // later one; every value and failure reaches the store on the main thread.
  running_->adopt(observeValueOfTables<YouStoreLoad>(
      dependencies_.context, "you", youStoreObservedTables(),
      youStoreLoad(dependencies_, core_->boundaryDay, running_->stop), std::move(deliver), std::move(fail)));
}

void YouStore::prefetch() {
  Core& core = *core_;
  if (running_ || core.loadState.ready() != nullptr || core.readAhead) return;
  auto ahead = std::make_shared<ReadAhead>();
  // Listening before the read, so that no commit falls between them.
  ahead->commits = dependencies_.context.database.observeCommits(
      [weak = std::weak_ptr<ReadAhead>(ahead)](const std::set<std::string>& written) {
        if (auto self = weak.lock()) self->committed(written);
      });
  core.readAhead = ahead;
  const std::int64_t generation = core.generation;
  const ValueObservationContext& context = dependencies_.context;
  auto run = [weak = std::weak_ptr<Core>(core_), ahead, generation,
              load = youStoreLoad(dependencies_, core.boundaryDay), database = &context.database,
              readers = context.readers, main = &context.mainExecutor, logger = context.logger] {
    std::optional<YouStoreLoad> loaded;
    try {
      std::set<std::string> read;
      auto reading = [&](Connection& db) { return db.tablesReadBy([&] { loaded = load(db); }); };
      read = readers != nullptr ? readers->read(reading) : database->read(reading);
      std::lock_guard lock(ahead->mutex);
      ahead->follows = narrowedToKeyedRows(ahead->follows, read);
      ahead->read = std::move(read);
    } catch (const std::exception& error) {
      loaded.reset();
      // The page loads when it is opened, as without a read ahead.
      if (logger != nullptr)
        logger->error(LogCategory::You, std::string("reading the You page ahead failed: ") + error.what());
    }
    main->post([weak, ahead, generation, loaded = std::move(loaded)]() mutable {
      auto core = weak.lock();
      if (!core || core->readAhead != ahead) return;
      // An observation started meanwhile, or another day: its own load counts.
      if (!loaded || core->generation != generation || loaded->summary.today != core->boundaryDay ||
          core->loadState.ready() != nullptr) {
        core->readAhead.reset();
        return;
      }
      core->registrar.set(core->sourceSummary, std::optional<YouSourceSummary>(loaded->summary),
                          Field::sourceSummary);
      core->registrar.set(core->loadState, YouLoadState{YouLoadState::Ready{loaded->page}}, Field::loadState);
      std::lock_guard lock(ahead->mutex);
      ahead->load = std::move(loaded);
    });
  };
  SerialExecutor* executor = dependencies_.readAhead != nullptr    ? dependencies_.readAhead
                             : dependencies_.background != nullptr ? dependencies_.background
                                                                   : context.fetchExecutor;
  if (executor == nullptr || !executor->post(std::move(run))) run();
}

void YouStore::recordEngagement(const YouEngagementEvent& event) {
  const std::int64_t ts = dependencies_.now();
  const std::string day = dayKey(ts, dependencies_.calendar());
  auto write = [database = &dependencies_.context.database, logger = dependencies_.context.logger, event, ts,
                day] {
    try {
      if (insertYouEngagementEvent(*database, event, ts, day) ==
              YouEngagementWriteResult::skippedUnstorableTier &&
          logger != nullptr) {
        logger->notice(LogCategory::Model, "You page evidence view of a record-tier line not stored");
      }
    } catch (const std::exception& error) {
      if (logger != nullptr) {
        logger->warning(LogCategory::Model, std::string("You page engagement not stored: ") + error.what());
      }
    }
  };
  if (dependencies_.background != nullptr) {
    dependencies_.background->post(std::move(write));
  } else {
    write();
  }
}

const YouLoadState& YouStore::loadState() const { return core_->loadState; }
const std::string& YouStore::boundaryDay() const { return core_->boundaryDay; }
const std::optional<YouSourceSummary>& YouStore::sourceSummary() const { return core_->sourceSummary; }
std::int64_t YouStore::observationGeneration() const { return core_->generation; }

YouStore::ObserverId YouStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void YouStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
