#include "settings/settings_store.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "base/serial_executor.h"
#include "database/sql/read_connection_pool.h"
#include "database/sql/table_access.h"

namespace orlune {

// The main-thread state; posted deliveries hold it weakly.
struct SettingsStore::Core {
  Settings settings;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers;
  ObserverId nextObserverId = 1;

  void notify() {
    // Observers may add or remove observers while being told.
    const auto snapshot = observers;
    for (const auto& entry : snapshot) entry.second();
  }

  void set(Settings value) {
    if (value == settings) {
      settings = std::move(value);
      return;
    }
    settings = std::move(value);
    notify();
  }

  // A fetched value: the first one also marks the store loaded, and is
  // told even when it equals the defaults shown until then.
  void land(Settings value) {
    if (!loaded) {
      loaded = true;
      settings = std::move(value);
      notify();
      return;
    }
    set(std::move(value));
  }

  bool loaded = false;
};

// Shared with the commit callback, which may run on any writing thread.
// Fetches and deliveries are serialised so results reach the main thread in
// the order they were read; with an executor every fetch runs there.
struct SettingsStore::Observation {
  DatabaseQueue& database;
  StoreObservationHooks hooks;
  MainExecutor& mainExecutor;
  SerialExecutor* fetches;
  ReadConnectionPool* readers;
  std::weak_ptr<Core> core;
  std::mutex mutex;        // held while a fetch runs
  std::mutex tablesMutex;  // guards `tables`
  // What the last fetch read (the settings' own `meta` rows); until one has
  // read, every change of `meta` may be one.
  std::set<std::string> tables{"meta"};
  std::optional<Settings> lastFetched;
  std::atomic<bool> stopped{false};
  std::atomic<bool> queued{false};

  Observation(DatabaseQueue& db, StoreObservationHooks h, MainExecutor& executor, SerialExecutor* f,
              ReadConnectionPool* r, std::weak_ptr<Core> c)
      : database(db),
        hooks(std::move(h)),
        mainExecutor(executor),
        fetches(f),
        readers(r),
        core(std::move(c)) {}

  void fetch() {
    std::lock_guard lock(mutex);
    if (stopped.load()) return;
    try {
      hooks.ranQuery(StoreQuery::settings);
      Settings value;
      auto load = [&](Connection& db) { return db.tablesReadBy([&] { value = Settings::load(db); }); };
      auto read = readers != nullptr ? readers->read(load) : database.read(load);
      if (!read.empty()) {
        std::lock_guard state(tablesMutex);
        tables = std::move(read);
      }
      const bool first = !lastFetched;
      if (!first && *lastFetched == value) return;
      lastFetched = value;
      mainExecutor.post([weak = core, value = std::move(value)]() mutable {
        if (auto strong = weak.lock()) strong->land(std::move(value));
      });
    } catch (const std::exception&) {
      // Observation errors are ignored: the store keeps its settings.
    }
  }

  // Runs a fetch where fetches run; commits that arrive while one waits
  // share it.
  void queueFetch(const std::shared_ptr<Observation>& self) {
    if (fetches == nullptr) return fetch();
    if (queued.exchange(true)) return;
    fetches->post([self] {
      self->queued.store(false);
      self->fetch();
    });
  }

  // Not the fetch's lock: a writer never waits for a running fetch.
  bool touches(const std::set<std::string>& written) {
    std::lock_guard state(tablesMutex);
    return commitTouches(tables, written);
  }
};

SettingsStore::SaveSchedule SettingsStore::defaultSaveSchedule(DatabaseQueue& database,
                                                               WorkingScheduleSaveContext context,
                                                               std::function<Calendar()> currentCalendar) {
  return [&database, context = std::move(context), currentCalendar = std::move(currentCalendar)](
             const WorkingSchedule& schedule, std::optional<std::int64_t> expectedRevision) {
    const Calendar calendar = currentCalendar();
    return database.write([&](Connection& db) {
      return saveWorkingSchedule(schedule, expectedRevision, calendar, db, context);
    });
  };
}

SettingsStore::SettingsStore(DatabaseQueue& database, StoreObservationHooks hooks, MainExecutor& mainExecutor,
                             SaveSchedule saveSchedule, SerialExecutor* fetches, ReadConnectionPool* readers)
    : database_(database),
      hooks_(std::move(hooks)),
      mainExecutor_(mainExecutor),
      saveSchedule_(std::move(saveSchedule)),
      fetches_(fetches),
      readers_(readers),
      core_(std::make_shared<Core>()) {
  core_->settings = Settings::defaults();
}

SettingsStore::~SettingsStore() { stopObserving(); }

bool SettingsStore::hasLoaded() const { return core_->loaded; }

const Settings& SettingsStore::settings() const { return core_->settings; }

void SettingsStore::setSettings(Settings value) { core_->set(std::move(value)); }

SettingsStore::ObserverId SettingsStore::addObserver(std::function<void()> observer) {
  const ObserverId id = core_->nextObserverId++;
  core_->observers.emplace_back(id, std::move(observer));
  return id;
}

void SettingsStore::removeObserver(ObserverId id) {
  auto& list = core_->observers;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == id; }),
             list.end());
}

void SettingsStore::startObserving() {
  if (observation_) return;
  auto observation =
      std::make_shared<Observation>(database_, hooks_, mainExecutor_, fetches_, readers_, core_);
  // Subscribe before the first fetch so no commit falls between them; a
  // commit racing the first fetch waits on its lock and fetches again.
  commits_ = database_.observeCommits([observation](const std::set<std::string>& written) {
    if (!observation->stopped.load() && observation->touches(written)) observation->queueFetch(observation);
  });
  observation_ = observation;
  observation->queueFetch(observation);
}

void SettingsStore::stopObserving() {
  if (!observation_) return;
  observation_->stopped.store(true);
  commits_.cancel();
  observation_.reset();
}

void SettingsStore::updateScheduleOffMain(const WorkingSchedule& schedule,
                                          std::optional<std::int64_t> expectedRevision,
                                          const std::function<void(std::function<void()>)>& runOffMain,
                                          std::function<void(bool saved)> done) {
  runOffMain([save = saveSchedule_, schedule, expectedRevision, main = &mainExecutor_,
              weak = std::weak_ptr<Core>(core_), done = std::move(done)] {
    std::optional<WorkingScheduleState> saved;
    try {
      saved = save(schedule, expectedRevision);
    } catch (const std::exception&) {
    }
    main->post([weak, saved, done] {
      auto core = weak.lock();
      if (!core) return;
      if (saved) {
        core->settings.workingSchedule = *saved;
        core->notify();
      }
      if (done) done(saved.has_value());
    });
  });
}

WorkingScheduleState SettingsStore::updateSchedule(const WorkingSchedule& schedule,
                                                   std::optional<std::int64_t> expectedRevision) {
  WorkingScheduleState state = saveSchedule_(schedule, expectedRevision);
  core_->settings.workingSchedule = state;
  core_->notify();
  return state;
}

}  // namespace orlune
