#include "settings/settings_store.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.h"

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
};

// Shared with the commit callback, which may run on any writing thread.
// Fetches and deliveries are serialised so results reach the main thread in
// the order they were read.
struct SettingsStore::Observation {
  DatabaseQueue& database;
  StoreObservationHooks hooks;
  MainExecutor& mainExecutor;
  std::weak_ptr<Core> core;
  std::set<std::string> tables{"meta"};  // replaced by what the first fetch reads
  std::mutex mutex;
  std::optional<Settings> lastFetched;

  Observation(DatabaseQueue& db, StoreObservationHooks h, MainExecutor& executor, std::weak_ptr<Core> c)
      : database(db), hooks(std::move(h)), mainExecutor(executor), core(std::move(c)) {}

  void deliver(const Settings& value) {
    if (lastFetched && *lastFetched == value) return;
    lastFetched = value;
    mainExecutor.post([weak = core, value] {
      if (auto strong = weak.lock()) strong->set(value);
    });
  }

  // The first fetch also learns which tables the fetch reads.
  void fetchFirst() {
    std::lock_guard lock(mutex);
    hooks.ranQuery(StoreQuery::settings);
    Settings value;
    auto read =
        database.read([&](Connection& db) { return db.tablesReadBy([&] { value = Settings::load(db); }); });
    if (!read.empty()) tables = std::move(read);
    deliver(value);
  }

  void committed(const std::set<std::string>& written) {
    std::lock_guard lock(mutex);
    const bool touches = std::any_of(written.begin(), written.end(),
                                     [&](const std::string& table) { return tables.contains(table); });
    if (!touches) return;
    try {
      hooks.ranQuery(StoreQuery::settings);
      deliver(database.read([](Connection& db) { return Settings::load(db); }));
    } catch (const std::exception&) {
      // The store keeps its last settings.
    }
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
                             SaveSchedule saveSchedule)
    : database_(database),
      hooks_(std::move(hooks)),
      mainExecutor_(mainExecutor),
      saveSchedule_(std::move(saveSchedule)),
      core_(std::make_shared<Core>()) {
  core_->settings = database_.read([](Connection& db) { return Settings::load(db); });
}

SettingsStore::~SettingsStore() = default;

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
  auto observation = std::make_shared<Observation>(database_, hooks_, mainExecutor_, core_);
  // Subscribe before the first fetch so no commit falls between them; a
  // commit racing the first fetch waits on its lock and fetches again.
  observation_ = database_.observeCommits(
      [observation](const std::set<std::string>& written) { observation->committed(written); });
  try {
    observation->fetchFirst();
  } catch (const std::exception&) {
    // Observation errors are ignored: the store keeps its settings.
  }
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
