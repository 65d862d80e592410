#include "model/streams/designation_store.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "database/sql/table_access.h"

namespace orlune {

// The main-thread state; posted deliveries hold it weakly.
struct DesignationStore::Core {
  State state;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers;
  ObserverId nextObserverId = 1;

  void notify() {
    const auto snapshot = observers;  // observers may change the list while told
    for (const auto& entry : snapshot) entry.second();
  }

  void set(State value) {
    if (value == state) return;
    state = std::move(value);
    notify();
  }

  void setOverrides(DesignationOverrides overrides) {
    State next = state;
    next.overrides = std::move(overrides);
    set(std::move(next));
  }
};

// Follows the stored overrides. Shared with the commit callback, which runs
// on the writing thread: fetches are serialised so results reach the main
// thread in the order they were read.
struct DesignationStore::Observation {
  DatabaseQueue& database;
  StoreObservationHooks hooks;
  MainExecutor& mainExecutor;
  std::weak_ptr<Core> core;
  std::set<std::string> tables{std::string(DesignationOverrideRow::databaseTableName), "meta"};
  std::mutex mutex;
  std::optional<DesignationOverrides> lastFetched;

  Observation(DatabaseQueue& db, StoreObservationHooks h, MainExecutor& executor, std::weak_ptr<Core> c)
      : database(db), hooks(std::move(h)), mainExecutor(executor), core(std::move(c)) {}

  DesignationOverrides fetch() {
    hooks.ranQuery(StoreQuery::designations);
    return database.read([](Connection& db) { return DesignationOverrides::load(db); });
  }

  // The first value, applied at once on the calling (main) thread.
  void fetchFirst() {
    std::lock_guard lock(mutex);
    DesignationOverrides value;
    hooks.ranQuery(StoreQuery::designations);
    auto read = database.read(
        [&](Connection& db) { return db.tablesReadBy([&] { value = DesignationOverrides::load(db); }); });
    if (!read.empty()) tables = std::move(read);
    lastFetched = value;
    if (auto strong = core.lock()) strong->setOverrides(std::move(value));
  }

  // The first value, read on the calling (worker) thread and handed to
  // `deliver` while no later value can overtake it.
  void fetchFirstThen(const std::function<void(std::optional<DesignationOverrides>)>& deliver) {
    std::lock_guard lock(mutex);
    std::optional<DesignationOverrides> value;
    try {
      DesignationOverrides loaded;
      hooks.ranQuery(StoreQuery::designations);
      auto read = database.read(
          [&](Connection& db) { return db.tablesReadBy([&] { loaded = DesignationOverrides::load(db); }); });
      if (!read.empty()) tables = std::move(read);
      lastFetched = loaded;
      value = std::move(loaded);
    } catch (const std::exception&) {
      // The store keeps its overrides; the next commit brings new ones.
    }
    deliver(std::move(value));
  }

  void committed(const std::set<std::string>& written) {
    std::lock_guard lock(mutex);
    if (!commitTouches(tables, written)) return;
    try {
      DesignationOverrides value = fetch();
      if (lastFetched && *lastFetched == value) return;
      lastFetched = value;
      mainExecutor.post([weak = core, value = std::move(value)]() mutable {
        if (auto strong = weak.lock()) strong->setOverrides(std::move(value));
      });
    } catch (const std::exception&) {
      // The store keeps its last overrides.
    }
  }
};

DesignationStore::DesignationStore(DatabaseQueue& database, CalendarNames calendarNames, Now now,
                                   StoreObservationHooks hooks, MainExecutor& mainExecutor,
                                   CandidateCategoryFiling& categoryFiling)
    : database_(database),
      calendarNames_(std::move(calendarNames)),
      now_(std::move(now)),
      hooks_(std::move(hooks)),
      mainExecutor_(mainExecutor),
      categoryFiling_(categoryFiling),
      core_(std::make_shared<Core>()) {}

DesignationStore::~DesignationStore() { observation_.reset(); }

const DesignationStore::State& DesignationStore::state() const { return core_->state; }

void DesignationStore::setState(State state) { core_->set(std::move(state)); }

DesignationStore::ObserverId DesignationStore::addObserver(std::function<void()> observer) {
  const ObserverId id = core_->nextObserverId++;
  core_->observers.emplace_back(id, std::move(observer));
  return id;
}

void DesignationStore::removeObserver(ObserverId id) {
  std::erase_if(core_->observers, [&](const auto& entry) { return entry.first == id; });
}

void DesignationStore::start() {
  if (observation_) return;
  const std::int64_t windowStart = now_() - kCandidateWindowMs;
  const auto names = calendarNames_ ? calendarNames_() : std::map<std::string, std::string>{};
  std::vector<DesignationCandidate> candidates;
  try {
    candidates = database_.read([&](Connection& db) { return loadCandidates(windowStart, names, db); });
  } catch (const std::exception&) {
    // No candidates rather than an error: the section shows the overrides.
  }
  State next = core_->state;
  next.candidates = std::move(candidates);
  core_->set(std::move(next));

  auto observation = std::make_shared<Observation>(database_, hooks_, mainExecutor_, core_);
  // Subscribed before the first fetch so no commit falls between them.
  observation_ = database_.observeCommits(
      [observation](const std::set<std::string>& written) { observation->committed(written); });
  try {
    observation->fetchFirst();
  } catch (const std::exception&) {
    // Observation errors are ignored: the store keeps its overrides.
  }
}

void DesignationStore::startOffMain(SerialExecutor& queue) {
  if (observation_) return;
  const std::int64_t windowStart = now_() - kCandidateWindowMs;
  auto names = calendarNames_ ? calendarNames_() : std::map<std::string, std::string>{};
  auto observation = std::make_shared<Observation>(database_, hooks_, mainExecutor_, core_);
  observation_ = database_.observeCommits(
      [observation](const std::set<std::string>& written) { observation->committed(written); });
  DatabaseQueue* database = &database_;
  MainExecutor* main = &mainExecutor_;
  std::weak_ptr<Core> weak = core_;
  queue.post([database, main, weak, observation, windowStart, names = std::move(names)] {
    std::vector<DesignationCandidate> candidates;
    try {
      candidates = database->read([&](Connection& db) { return loadCandidates(windowStart, names, db); });
    } catch (const std::exception&) {
      // No candidates rather than an error: the section shows the overrides.
    }
    observation->fetchFirstThen([&](std::optional<DesignationOverrides> overrides) {
      main->post([weak, candidates = std::move(candidates), overrides = std::move(overrides)]() mutable {
        auto core = weak.lock();
        if (!core) return;
        State next = core->state;
        next.candidates = std::move(candidates);
        if (overrides) next.overrides = std::move(*overrides);
        core->set(std::move(next));
      });
    });
  });
}

void DesignationStore::setDesignation(std::optional<Designation> designation, DesignationOverrides::Kind kind,
                                      const std::string& key) {
  const std::int64_t updatedAt = now_();
  database_.write([&](Connection& db) {
    if (designation) {
      DesignationOverrideRow{kind, key, *designation, updatedAt}.save(db);
    } else {
      (void)DesignationOverrideRow::deleteRow(kind, key, db);
    }
  });
}

void DesignationStore::setOverride(const std::string& category, const DesignationCandidate& candidate) {
  switch (candidate.kind) {
    case DesignationOverrides::Kind::site:
      categoryFiling_.fileSite(candidate.key, category);
      break;
    case DesignationOverrides::Kind::app:
      categoryFiling_.fileApplication(candidate.name.value_or(candidate.key), candidate.key, category);
      break;
    case DesignationOverrides::Kind::calendar:
      return;
  }
  State next = core_->state;
  const std::string identity = candidate.id();
  const auto found = std::find_if(next.candidates.begin(), next.candidates.end(),
                                  [&](const DesignationCandidate& c) { return c.id() == identity; });
  if (found == next.candidates.end()) return;
  found->category = category;
  core_->set(std::move(next));
}

bool DesignationStore::addPersonalFolder(const std::string& path) {
  return database_.write([&](Connection& db) { return addPersonalFolder(path, db); });
}

void DesignationStore::removePersonalFolder(const std::string& path) {
  database_.write([&](Connection& db) { removePersonalFolder(path, db); });
}

}  // namespace orlune
