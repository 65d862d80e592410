#include "stores/work_roster_store.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <utility>

#include "base/background_release.h"
#include "database/days/day_key.h"
#include "database/sql/table_access.h"
#include "stores/side_read.h"
#include "stores/stream_history_cache.h"
#include "stores/work_roster_reads.h"

namespace orlune {

namespace work_roster_store_detail {

// A whole-history read in the background. Cancelling it makes its outcome,
// whenever it comes, change nothing.
struct WorkRosterHistoryTask {
  std::atomic<bool> cancelled{false};
};

// The tables committed to since a period read ahead began, told from any
// writing thread.
struct WorkRosterReadAheadWatch {
  std::mutex mutex;
  std::set<std::string> written;
  DatabaseQueue::Subscription commits;

  void committed(const std::set<std::string>& tables) {
    std::lock_guard lock(mutex);
    written.insert(tables.begin(), tables.end());
  }
  // Whether a commit since changed what `read` saw.
  bool changed(const std::set<std::string>& read) {
    std::lock_guard lock(mutex);
    return commitTouches(read, written);
  }
};

}  // namespace work_roster_store_detail

using work_roster_store_detail::WorkRosterHistoryTask;
using work_roster_store_detail::WorkRosterReadAheadWatch;

namespace {

bool sameWorkRosterHistoryKey(const std::optional<WorkRosterHistoryKey>& a,
                              const std::optional<WorkRosterHistoryKey>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace

struct WorkRosterStore::Core : std::enable_shared_from_this<Core> {
  explicit Core(Dependencies deps)
      : dependencies(std::move(deps)), release(std::make_shared<BackgroundRelease>(dependencies.compose)) {
    if (!dependencies.fetchHistory) {
      dependencies.fetchHistory = [calendar = dependencies.calendar](const WorkRosterHistoryKey& key,
                                                                     Connection& db) {
        return WorkRosterStore::readWholeHistory(key, db, calendar());
      };
    }
    endDay = dayKey(dependencies.now(), dependencies.calendar());
  }

  Dependencies dependencies;
  // The store's large values (the reads, the snapshot and its texts) are
  // freed where the compositions run, whichever thread lets them go last:
  // a page torn down on the main thread does not free a snapshot there.
  std::shared_ptr<BackgroundRelease> release;

  // Published.
  StreamRosterPeriod period = StreamRosterPeriod::twoWeeks;
  std::string endDay;
  bool includesInsights = true;
  std::shared_ptr<const WorkRosterSnapshot> snapshot = emptySnapshot();
  std::shared_ptr<const WorkRosterSearchTexts> searchTexts = std::make_shared<const WorkRosterSearchTexts>();
  bool hasLoaded = false;
  bool loadFailed = false;
  StoreChangeRegistrar<Field> registrar;

  // The period observation: each start has a number of its own, and values
  // of an older start are dropped.
  bool observing = false;
  std::uint64_t observationGeneration = 0;
  ObservationHandle observation;
  std::shared_ptr<const WorkRosterPeriodRead> periodRead;
  // Each composition of the published snapshot has a number of its own; only
  // the latest one lands. A period value waits for its composition to land
  // before the store says it has loaded.
  std::uint64_t compositionGeneration = 0;
  bool loadPending = false;

  // The whole-history read.
  std::shared_ptr<const WorkRosterHistory> history;
  std::shared_ptr<WorkRosterHistoryTask> historyTask;
  std::optional<WorkRosterHistoryKey> historyTaskKey;
  std::optional<WorkRosterHistoryKey> failedHistoryKey;
  std::shared_ptr<const WorkRosterWholeHistoryDays> previousWholeHistory;
  // Failures in a row of one key, and the number of the retry that waits.
  std::optional<WorkRosterHistoryKey> lastFailedKey;
  std::int64_t historyFailuresInARow = 0;
  std::uint64_t historyRetryGeneration = 0;

  // The Streams page's first value read ahead (period read and snapshot put
  // together) for its targets, while no page shows the store; taken by the
  // first observation of the same targets. Each read ahead has a number of
  // its own; only the latest one is kept.
  struct ReadAheadValue {
    StreamRosterPeriod period = StreamRosterPeriod::twoWeeks;
    std::string endDay;
    std::shared_ptr<const WorkRosterPeriodRead> read;
    std::shared_ptr<const WorkRosterSnapshot> snapshot;
    std::shared_ptr<const WorkRosterSearchTexts> searchTexts;
    std::shared_ptr<const WorkRosterWholeHistoryDays> kept;
    // The tables the read used, and the commits since it began.
    std::set<std::string> tablesRead;
    std::shared_ptr<WorkRosterReadAheadWatch> watch;
  };
  std::optional<ReadAheadValue> readAheadValue;
  std::optional<std::string> readAheadDay;  // a period read to follow the history read ahead
  std::uint64_t readAheadGeneration = 0;

  // Member lists read since the last period value.
  std::map<std::int64_t, std::vector<StreamMember>> membersByStream;
  std::uint64_t membersGeneration = 0;

  static std::shared_ptr<const WorkRosterSnapshot> emptySnapshot() {
    return std::make_shared<const WorkRosterSnapshot>();
  }

  MainExecutor& main() { return dependencies.context.mainExecutor; }
  const Logger* logger() const { return dependencies.context.logger; }

  void runInBackground(std::function<void()> task) {
    if (dependencies.background) {
      dependencies.background(std::move(task));
    } else {
      task();
    }
  }

  // With `followedTables`, follows on from the period read held (whose
  // read used those tables) instead of reading it first.
  void startPeriodObservation(std::optional<std::set<std::string>> followedTables = std::nullopt) {
    observing = true;
    const std::uint64_t generation = ++observationGeneration;
    std::weak_ptr<Core> weak = shared_from_this();
    MainExecutor* mainExecutor = &main();
    auto fetch = [hooks = dependencies.hooks, now = dependencies.now, calendar = dependencies.calendar(),
                  period = period, endDay = endDay, insights = includesInsights,
                  kept = &dependencies.context.database.derivedState<StreamHistoryCache>(),
                  sideReaders =
                      &dependencies.context.database.derivedState<SideReaderPool>()](Connection& db) {
      hooks.ranQuery(StoreQuery::workRoster);
      return fetchWorkRosterPeriodRead(db, period, endDay, insights, now(), calendar, kept, sideReaders);
    };
    // Values and failures reach the store on the main thread, in the order
    // they were read, and only while this start is the current one.
    auto deliver = [weak, generation, mainExecutor](WorkRosterPeriodRead read) {
      mainExecutor->post([weak, generation, read = std::move(read)]() mutable {
        auto core = weak.lock();
        if (core && core->observationGeneration == generation) core->applyPeriodRead(std::move(read));
      });
    };
    auto fail = [weak, generation, mainExecutor] {
      mainExecutor->post([weak, generation] {
        auto core = weak.lock();
        if (core && core->observationGeneration == generation)
          core->registrar.set(core->loadFailed, true, Field::loadFailed);
      });
    };
    // A follow reads nothing first: it starts here, subscribed before this
    // returns. (The values are compared by the store: none is kept there.)
    const bool follows = followedTables.has_value();
    auto start = [weak, generation, mainExecutor, context = dependencies.context, fetch = std::move(fetch),
                  deliver = std::move(deliver), fail = std::move(fail),
                  followedTables = std::move(followedTables)] {
      auto handle = std::make_shared<ObservationHandle>(
          followedTables ? followValue<WorkRosterPeriodRead>(context, "work roster", *followedTables,
                                                             WorkRosterPeriodRead(), fetch, deliver, fail,
                                                             ObservationDuplicates::deliver)
                         : observeValue<WorkRosterPeriodRead>(context, "work roster", fetch, deliver, fail,
                                                              ObservationDuplicates::deliver));
      mainExecutor->post([weak, generation, handle] {
        auto core = weak.lock();
        if (core && core->observationGeneration == generation) {
          core->observation = std::move(*handle);
        } else {
          handle->cancel();
        }
      });
    };
    SerialExecutor* fetchExecutor = dependencies.context.fetchExecutor;
    if (follows || fetchExecutor == nullptr || !fetchExecutor->post(start)) start();
  }

  void applyPeriodRead(WorkRosterPeriodRead read) {
    periodRead = release->share(std::move(read));
    loadPending = true;
    refreshSnapshot();
    membersByStream.clear();
    ++membersGeneration;
    ensureHistory(periodRead->historyKey);
  }

  // The snapshot of the period read and the whole-history read, put
  // together (with its search texts) where `compose` runs it.
  void refreshSnapshot() {
    if (!periodRead) return;
    const std::uint64_t generation = ++compositionGeneration;
    const std::optional<WorkRosterHistoryKey>& key = periodRead->historyKey;
    std::shared_ptr<const WorkRosterWholeHistoryDays> fallback;
    if (!sameWorkRosterHistoryKey(key, failedHistoryKey)) fallback = previousWholeHistory;
    const bool complete = !key || (history && history->key == *key);
    std::weak_ptr<Core> weak = shared_from_this();
    const bool inBackground = static_cast<bool>(dependencies.compose);
    // Only the latest composition lands, and the published snapshot changes
    // only when one lands: it is still this one then, so the comparison with
    // it is made off the main thread too.
    auto task = [weak, generation, read = periodRead, history = history, fallback = std::move(fallback),
                 previous = snapshot, complete, endDay = endDay, inBackground, mainExecutor = &main(),
                 release = release] {
      WorkRosterSnapshot composed = read->applyingHistory(history.get(), fallback.get());
      const bool unchanged = *previous == composed;
      // An unchanged snapshot keeps the search texts published with it.
      std::shared_ptr<const WorkRosterSearchTexts> texts;
      if (!unchanged) texts = release->share(WorkRosterSearchTexts::of(composed));
      std::shared_ptr<const WorkRosterWholeHistoryDays> kept;
      if (complete) {
        kept = release->share(WorkRosterWholeHistoryDays::keptFrom(composed, endDay));
      }
      landComposition(*mainExecutor, inBackground,
                      [weak, generation, snapshot = unchanged ? nullptr : release->share(std::move(composed)),
                       texts = std::move(texts), kept = std::move(kept)]() mutable {
                        auto core = weak.lock();
                        if (core && core->compositionGeneration == generation)
                          core->landSnapshot(std::move(snapshot), std::move(texts), std::move(kept));
                      });
    };
    runComposition(std::move(task));
  }

  // Runs a composition where `compose` runs it, or here when there is none.
  void runComposition(std::function<void()> task) {
    if (dependencies.compose) {
      dependencies.compose(std::move(task));
    } else {
      task();
    }
  }

  // Lands what a composition made: on the main thread when it ran in the
  // background, else at once.
  static void landComposition(MainExecutor& mainExecutor, bool inBackground, std::function<void()> land) {
    if (inBackground) {
      mainExecutor.post(std::move(land));
    } else {
      land();
    }
  }

  // `composed` is none when it equals the published snapshot.
  void landSnapshot(std::shared_ptr<const WorkRosterSnapshot> composed,
                    std::shared_ptr<const WorkRosterSearchTexts> texts,
                    std::shared_ptr<const WorkRosterWholeHistoryDays> kept) {
    if (kept) previousWholeHistory = std::move(kept);
    if (composed) {
      snapshot = std::move(composed);
      searchTexts = std::move(texts);
      registrar.announce(Field::snapshot);
    }
    if (loadPending) {
      loadPending = false;
      registrar.set(hasLoaded, true, Field::hasLoaded);
      registrar.set(loadFailed, false, Field::loadFailed);
    }
  }

  // A new target: the empty snapshot, and nothing put together for an
  // earlier one lands.
  void clearSnapshot() {
    ++compositionGeneration;
    loadPending = false;
    if (*snapshot == WorkRosterSnapshot()) return;
    snapshot = emptySnapshot();
    searchTexts = std::make_shared<const WorkRosterSearchTexts>();
    registrar.announce(Field::snapshot);
  }

  void cancelHistoryTask() {
    if (historyTask) historyTask->cancelled.store(true);
    historyTask.reset();
    historyTaskKey.reset();
  }

  void ensureHistory(const std::optional<WorkRosterHistoryKey>& key) {
    if (!key) return;
    if ((history && history->key == *key) || sameWorkRosterHistoryKey(failedHistoryKey, key)) {
      cancelHistoryTask();
      return;
    }
    if (sameWorkRosterHistoryKey(historyTaskKey, key)) return;
    cancelHistoryTask();
    startHistoryRead(*key);
  }

  void startHistoryRead(const WorkRosterHistoryKey& key) {
    auto task = std::make_shared<WorkRosterHistoryTask>();
    historyTask = task;
    historyTaskKey = key;
    std::weak_ptr<Core> weak = shared_from_this();
    runInBackground([weak, task, key, mainExecutor = &main(), database = &dependencies.context.database,
                     hooks = dependencies.hooks, fetch = dependencies.fetchHistory] {
      // A read cancelled before it began need not run at all.
      if (task->cancelled.load()) return;
      std::optional<WorkRosterHistory> result;
      std::string error;
      try {
        database->read([&](Connection& db) {
          hooks.ranQuery(StoreQuery::workRosterHistory);
          result.emplace(fetch(key, db));
        });
      } catch (const std::exception& failure) {
        error = failure.what();
      }
      mainExecutor->post([weak, task, key, result = std::move(result), error = std::move(error)]() mutable {
        auto core = weak.lock();
        if (!core || task->cancelled.load()) return;
        core->finishHistoryRead(key, std::move(result), error);
      });
    });
  }

  void finishHistoryRead(const WorkRosterHistoryKey& key, std::optional<WorkRosterHistory> result,
                         const std::string& error) {
    if (!historyTaskKey || !(*historyTaskKey == key)) return;
    historyTaskKey.reset();
    if (result) {
      history = release->share(std::move(*result));
      failedHistoryKey.reset();
      lastFailedKey.reset();
      historyFailuresInARow = 0;
    } else {
      history.reset();
      previousWholeHistory.reset();
      failedHistoryKey = key;
      historyFailuresInARow = sameWorkRosterHistoryKey(lastFailedKey, key) ? historyFailuresInARow + 1 : 1;
      lastFailedKey = key;
      if (logger() != nullptr) {
        logger()->error(LogCategory::Model, "work roster whole-history read failed (attempt " +
                                                std::to_string(historyFailuresInARow) + "): " + error);
      }
      scheduleHistoryRetry();
    }
    refreshSnapshot();
    if (result && !observing && readAheadDay) {
      std::string day = std::move(*readAheadDay);
      readAheadDay.reset();
      readPeriodAhead(std::move(day));
    }
  }

  // A failed key is read again after a back-off, as long as the period
  // still asks for it.
  void scheduleHistoryRetry() {
    const std::uint64_t attempt = ++historyRetryGeneration;
    std::weak_ptr<Core> weak = shared_from_this();
    dependencies.context.retryTimer.after(observationRetryDelay(historyFailuresInARow),
                                          [weak, attempt, mainExecutor = &main()] {
                                            mainExecutor->post([weak, attempt] {
                                              auto core = weak.lock();
                                              if (core && core->historyRetryGeneration == attempt)
                                                core->retryFailedHistory();
                                            });
                                          });
  }

  void retryFailedHistory() {
    if (!failedHistoryKey || !periodRead ||
        !sameWorkRosterHistoryKey(periodRead->historyKey, failedHistoryKey))
      return;
    failedHistoryKey.reset();
    ensureHistory(periodRead->historyKey);
  }

  void readAhead(std::string day) {
    if (observing || historyTaskKey || period == StreamRosterPeriod::all) return;
    std::weak_ptr<Core> weak = shared_from_this();
    runInBackground([weak, period = period, day = std::move(day), mainExecutor = &main(),
                     database = &dependencies.context.database, hooks = dependencies.hooks,
                     logger = logger()] {
      std::optional<WorkRosterHistoryKey> key;
      try {
        key = database->read([&](Connection& db) {
          hooks.ranQuery(StoreQuery::workRosterHistoryKey);
          return readWorkRosterHistoryKey(db, period, day, &database->derivedState<StreamHistoryCache>());
        });
      } catch (const std::exception& failure) {
        if (logger != nullptr)
          logger->error(LogCategory::Model,
                        std::string("work roster read-ahead could not read its key: ") + failure.what());
      }
      if (!key) return;
      mainExecutor->post([weak, key = std::move(*key), day = std::move(day)]() mutable {
        auto core = weak.lock();
        // An observation begun meanwhile reads what its own period needs.
        if (!core || core->observing || core->historyTaskKey) return;
        if (core->history && core->history->key == key) {
          core->readPeriodAhead(std::move(day));
          return;
        }
        core->readAheadDay = std::move(day);
        core->startHistoryRead(key);
      });
    });
  }

  // The Streams page's targets for a day: the store's period, without the
  // Insights figures. Their period read, then their snapshot put together
  // with the history held, both off the main thread; kept while no
  // observation began meanwhile.
  void readPeriodAhead(std::string day) {
    const std::uint64_t generation = ++readAheadGeneration;
    readAheadValue.reset();
    std::weak_ptr<Core> weak = shared_from_this();
    runInBackground([weak, generation, period = period, day = std::move(day), mainExecutor = &main(),
                     database = &dependencies.context.database, hooks = dependencies.hooks,
                     now = dependencies.now, calendar = dependencies.calendar(),
                     logger = logger()]() mutable {
      // Watched from before the read, so that no commit falls between them.
      auto watch = std::make_shared<WorkRosterReadAheadWatch>();
      watch->commits = database->observeCommits(
          [watched = std::weak_ptr<WorkRosterReadAheadWatch>(watch)](const std::set<std::string>& tables) {
            if (auto alive = watched.lock()) alive->committed(tables);
          });
      std::optional<WorkRosterPeriodRead> read;
      std::set<std::string> tablesRead;
      try {
        database->read([&](Connection& db) {
          hooks.ranQuery(StoreQuery::workRosterReadAhead);
          tablesRead = db.tablesReadBy([&] {
            read = fetchWorkRosterPeriodRead(db, period, day, false, now(), calendar,
                                             &database->derivedState<StreamHistoryCache>(),
                                             &database->derivedState<SideReaderPool>());
          });
        });
      } catch (const std::exception& failure) {
        read.reset();
        if (logger != nullptr)
          logger->error(LogCategory::Model,
                        std::string("work roster read-ahead could not read its period: ") + failure.what());
      }
      if (!read) return;
      mainExecutor->post([weak, generation, period, day = std::move(day), read = std::move(read),
                          tablesRead = std::move(tablesRead), watch = std::move(watch)]() mutable {
        auto core = weak.lock();
        if (core && core->readAheadGeneration == generation && !core->observing)
          core->composeAhead(generation, period, std::move(day), core->release->share(std::move(*read)),
                             std::move(tablesRead), std::move(watch));
      });
    });
  }

  void composeAhead(std::uint64_t generation, StreamRosterPeriod aheadPeriod, std::string day,
                    std::shared_ptr<const WorkRosterPeriodRead> read, std::set<std::string> tablesRead,
                    std::shared_ptr<WorkRosterReadAheadWatch> watch) {
    std::weak_ptr<Core> weak = shared_from_this();
    const bool complete = !read->historyKey || (history && history->key == *read->historyKey);
    const bool inBackground = static_cast<bool>(dependencies.compose);
    auto task = [weak, generation, aheadPeriod, day = std::move(day), read = std::move(read),
                 history = history, complete, inBackground, tablesRead = std::move(tablesRead),
                 watch = std::move(watch), mainExecutor = &main(), release = release]() mutable {
      ReadAheadValue value;
      value.period = aheadPeriod;
      value.snapshot = release->share(read->applyingHistory(history.get(), nullptr));
      value.searchTexts = release->share(WorkRosterSearchTexts::of(*value.snapshot));
      if (complete) value.kept = release->share(WorkRosterWholeHistoryDays::keptFrom(*value.snapshot, day));
      value.endDay = std::move(day);
      value.read = std::move(read);
      value.tablesRead = std::move(tablesRead);
      value.watch = std::move(watch);
      landComposition(*mainExecutor, inBackground, [weak, generation, value = std::move(value)]() mutable {
        auto core = weak.lock();
        if (core && core->readAheadGeneration == generation && !core->observing)
          core->readAheadValue = std::move(value);
      });
    };
    runComposition(std::move(task));
  }

  // The value read ahead for these targets, published at once, and the
  // period observation started from it; false when none is held (what is
  // held for other targets goes).
  bool takeReadAhead(StreamRosterPeriod targetPeriod, const std::string& targetEndDay, bool targetInsights) {
    std::optional<ReadAheadValue> value = std::move(readAheadValue);
    readAheadValue.reset();
    readAheadDay.reset();
    ++readAheadGeneration;
    if (!value || targetInsights || value->period != targetPeriod || value->endDay != targetEndDay)
      return false;
    registrar.set(period, targetPeriod, Field::period);
    registrar.set(endDay, targetEndDay, Field::endDay);
    registrar.set(includesInsights, targetInsights, Field::includesInsights);
    ++compositionGeneration;
    loadPending = false;
    periodRead = std::move(value->read);
    if (value->kept) previousWholeHistory = std::move(value->kept);
    membersByStream.clear();
    ++membersGeneration;
    if (!(*snapshot == *value->snapshot)) {
      snapshot = std::move(value->snapshot);
      searchTexts = std::move(value->searchTexts);
      registrar.announce(Field::snapshot);
    }
    registrar.set(hasLoaded, true, Field::hasLoaded);
    registrar.set(loadFailed, false, Field::loadFailed);
    // Unchanged since it was read, it is followed on from without a read:
    // the follow is subscribed before the last look at the commits since.
    startPeriodObservation(value->tablesRead);
    if (value->watch->changed(value->tablesRead)) startPeriodObservation();
    value->watch->commits.cancel();
    // The history the value was put together with may have gone meanwhile.
    ensureHistory(periodRead->historyKey);
    return true;
  }

  void requestMembers(std::int64_t streamID, MembersDone done) {
    if (const auto found = membersByStream.find(streamID); found != membersByStream.end()) {
      done(found->second, false);
      return;
    }
    std::weak_ptr<Core> weak = shared_from_this();
    runInBackground([weak, streamID, generation = membersGeneration, mainExecutor = &main(),
                     database = &dependencies.context.database, logger = logger(), done = std::move(done)] {
      std::optional<std::vector<StreamMember>> list;
      try {
        list = database->read([&](Connection& db) { return loadStreamMembers(db, streamID); });
      } catch (const std::exception& failure) {
        if (logger != nullptr)
          logger->error(LogCategory::Model,
                        std::string("stream members could not be read: ") + failure.what());
      }
      mainExecutor->post([weak, streamID, generation, list = std::move(list), done]() {
        auto core = weak.lock();
        if (!core) return;
        if (!list) {
          done({}, true);
          return;
        }
        if (core->membersGeneration == generation) core->membersByStream[streamID] = *list;
        done(*list, false);
      });
    });
  }
};

WorkRosterStore::WorkRosterStore(Dependencies dependencies)
    : core_(std::make_shared<Core>(std::move(dependencies))) {}

WorkRosterStore::~WorkRosterStore() {
  // What is let go from now on goes where it is let go.
  core_->release->close();
  ++core_->observationGeneration;
  ++core_->compositionGeneration;
  core_->observation.cancel();
  core_->cancelHistoryTask();
}

void WorkRosterStore::observe(std::optional<StreamRosterPeriod> period, std::optional<std::string> endDay,
                              std::optional<bool> includesInsights) {
  Core& core = *core_;
  const StreamRosterPeriod targetPeriod = period.value_or(core.period);
  std::string targetEndDay = endDay ? std::move(*endDay) : core.endDay;
  const bool targetInsights = includesInsights.value_or(core.includesInsights);
  const bool sameTargets =
      targetPeriod == core.period && targetEndDay == core.endDay && targetInsights == core.includesInsights;
  if (core.observing && sameTargets) return;
  core.observation.cancel();
  // A value read ahead for the targets is shown at once.
  if (!core.observing && core.takeReadAhead(targetPeriod, targetEndDay, targetInsights)) return;
  if (sameTargets && core.hasLoaded) {
    // Catching up after a stop: the snapshot shown stays until the next lands.
    core.startPeriodObservation();
    return;
  }
  core.registrar.set(core.period, targetPeriod, Field::period);
  core.registrar.set(core.endDay, std::move(targetEndDay), Field::endDay);
  core.registrar.set(core.includesInsights, targetInsights, Field::includesInsights);
  core.clearSnapshot();
  core.periodRead.reset();
  core.registrar.set(core.hasLoaded, false, Field::hasLoaded);
  core.registrar.set(core.loadFailed, false, Field::loadFailed);
  core.startPeriodObservation();
}

void WorkRosterStore::stopObserving() {
  Core& core = *core_;
  if (!core.observing) return;
  core.observing = false;
  ++core.observationGeneration;
  core.observation.cancel();
  core.cancelHistoryTask();
}

bool WorkRosterStore::isObserving() const { return core_->observing; }

void WorkRosterStore::readAhead(std::string endDay) { core_->readAhead(std::move(endDay)); }

void WorkRosterStore::setPeriod(StreamRosterPeriod period) {
  core_->registrar.set(core_->period, period, Field::period);
}

void WorkRosterStore::members(std::int64_t streamID, MembersDone done) {
  core_->requestMembers(streamID, std::move(done));
}

StreamRosterPeriod WorkRosterStore::period() const { return core_->period; }
const std::string& WorkRosterStore::endDay() const { return core_->endDay; }
bool WorkRosterStore::includesInsights() const { return core_->includesInsights; }
const WorkRosterSnapshot& WorkRosterStore::snapshot() const { return *core_->snapshot; }
const std::shared_ptr<const WorkRosterSnapshot>& WorkRosterStore::sharedSnapshot() const {
  return core_->snapshot;
}
const std::shared_ptr<const WorkRosterSearchTexts>& WorkRosterStore::searchTexts() const {
  return core_->searchTexts;
}
bool WorkRosterStore::hasLoaded() const { return core_->hasLoaded; }
bool WorkRosterStore::loadFailed() const { return core_->loadFailed; }
bool WorkRosterStore::isHistoryReadInFlight() const { return core_->historyTaskKey.has_value(); }
const WorkRosterHistory* WorkRosterStore::history() const { return core_->history.get(); }

WorkRosterStore::ObserverId WorkRosterStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void WorkRosterStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

WorkRosterHistory WorkRosterStore::readWholeHistory(const WorkRosterHistoryKey& key, Connection& db,
                                                    const Calendar& calendar) {
  return readWorkRosterWholeHistory(key, db, calendar);
}

}  // namespace orlune
