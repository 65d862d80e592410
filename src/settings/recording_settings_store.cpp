#include "settings/recording_settings_store.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "settings/localized_text_order.h"
#include "settings/meta_json.h"
#include "settings/meta_store.h"
#include "settings/recording_exclusions.h"

namespace orlune {

using Key = MetaKey;

// An installed application as the search reads it, folded once when the
// list arrives rather than on every keystroke.
struct InstalledAppSearchEntry {
  std::string foldedName;
  std::string foldedID;
  std::string lowercaseName;  // for the names that begin with the query
  std::string sortKey;        // the locale's case-insensitive order
};

static std::vector<InstalledAppSearchEntry> searchEntries(
    const std::vector<InstalledApplication>& applications) {
  const LocalizedCaseInsensitiveOrder order;
  std::vector<InstalledAppSearchEntry> entries;
  entries.reserve(applications.size());
  for (const auto& app : applications)
    entries.push_back(
        {caseFolded(app.name), caseFolded(app.bundleID), toLowercase(app.name), order.sortKey(app.name)});
  return entries;
}

struct RecordingSettingsStore::State {
  Dependencies deps;
  std::optional<std::vector<InstalledApplication>> installed;
  std::vector<InstalledAppSearchEntry> searchIndex;  // one per installed application
  bool loading = false;
  std::vector<ExcludedApp> excluded;
  RetentionPolicy retention = RetentionPolicy::forever;
  bool unreadable = false;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers;
  ObserverId nextObserver = 1;

  void notify() {
    const auto copy = observers;
    for (const auto& [id, observer] : copy) observer();
  }

  template <class T>
  void assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    notify();
  }

  const std::vector<InstalledApplication>& installedSoFar() const {
    static const std::vector<InstalledApplication> none;
    return installed ? *installed : none;
  }

  std::set<std::string> excludedSet() const {
    std::set<std::string> out;
    for (const auto& app : excluded) out.insert(app.bundleID);
    return out;
  }

  std::map<std::string, double> currentAddedAt() const {
    std::map<std::string, double> out;
    for (const auto& app : excluded) {
      if (app.addedAtMs) out[app.bundleID] = *app.addedAtMs;
    }
    return out;
  }

  void setExcluded(const std::set<std::string>& ids, const std::map<std::string, double>& addedAt) {
    assign(excluded, makeExcludedApps(ids, addedAt, installedSoFar(), deps.runningApplicationName));
  }

  void reload() { apply(readStored(*deps.database)); }

  void apply(const Stored& stored) {
    State& s = *this;
    if (stored.exclusions.readable()) {
      s.setExcluded(stored.exclusions.bundleIDs, stored.addedAt);
    } else {
      // Keep what is known: an unreadable list is never shown as empty.
      s.setExcluded(s.excludedSet(), s.currentAddedAt());
    }
    s.assign(s.unreadable, !stored.exclusions.readable());
    s.assign(s.retention, stored.retention);
  }

  void tellCapture(const std::set<std::string>& ids) {
    if (deps.applyExclusions) deps.applyExclusions(ids);
  }
};

RecordingSettingsStore::Stored RecordingSettingsStore::readStored(DatabaseQueue& database) {
  Stored stored;
  try {
    database.read([&](Connection& db) {
      stored.exclusions = readRecordingExclusions(db);
      stored.addedAt = readExclusionAddedAt(db);
    });
  } catch (const std::exception&) {
    stored.exclusions = RecordingExclusions::unreadableList();
    stored.addedAt.clear();
  }
  try {
    stored.retention = parseRetentionPolicy(
        database.read([](Connection& db) { return MetaStore::value(Key::retentionDays, db); }));
  } catch (const std::exception&) {
    stored.retention = RetentionPolicy::forever;
  }
  return stored;
}

RecordingSettingsStore::RecordingSettingsStore(Dependencies dependencies)
    : state_(std::make_shared<State>()) {
  state_->deps = std::move(dependencies);
  if (auto initial = std::move(state_->deps.initial)) {
    state_->deps.initial.reset();
    state_->apply(*initial);
  } else {
    reload();
  }
}

RecordingSettingsStore::~RecordingSettingsStore() = default;

const std::optional<std::vector<InstalledApplication>>& RecordingSettingsStore::installedApplications()
    const {
  return state_->installed;
}
bool RecordingSettingsStore::isLoadingInstalledApplications() const { return state_->loading; }
const std::vector<ExcludedApp>& RecordingSettingsStore::excludedApps() const { return state_->excluded; }
RetentionPolicy RecordingSettingsStore::retention() const { return state_->retention; }
bool RecordingSettingsStore::exclusionsUnreadable() const { return state_->unreadable; }

RecordingSettingsStore::ObserverId RecordingSettingsStore::addObserver(std::function<void()> observer) {
  const ObserverId id = state_->nextObserver++;
  state_->observers.emplace_back(id, std::move(observer));
  return id;
}

void RecordingSettingsStore::removeObserver(ObserverId id) {
  std::erase_if(state_->observers, [id](const auto& entry) { return entry.first == id; });
}

void RecordingSettingsStore::reload() { state_->reload(); }

struct RecordingSettingsStore::StoredChange {
  bool failed = false;  // the write threw: nothing was stored
  bool readable = true;
  bool alreadySo = false;
  std::set<std::string> ids;
  std::map<std::string, double> addedAt;
};

RecordingSettingsStore::StoredChange RecordingSettingsStore::storeExclusionChange(
    DatabaseQueue& database, const std::string& bundleID, bool add, double now,
    const std::map<std::string, double>& shown) {
  try {
    return database.write([&](Connection& db) {
      StoredChange c;
      const RecordingExclusions stored = readRecordingExclusions(db);
      if (!stored.readable()) {
        c.readable = false;
        return c;
      }
      c.ids = stored.bundleIDs;
      const bool changed = add ? c.ids.insert(bundleID).second : c.ids.erase(bundleID) > 0;
      if (!changed) {
        c.alreadySo = true;
        return c;
      }
      c.addedAt = readExclusionAddedAt(db);
      for (const auto& [id, at] : shown) c.addedAt.emplace(id, at);
      if (add) c.addedAt[bundleID] = now;
      std::erase_if(c.addedAt, [&](const auto& entry) { return !c.ids.contains(entry.first); });
      MetaStore::setValue(MetaKey::excludedBundleIDs, encodeMetaStringArray({c.ids.begin(), c.ids.end()}),
                          db);
      MetaStore::setValue(MetaKey::excludedAppAddedAt, encodeMetaWholeNumberObject(c.addedAt), db);
      return c;
    });
  } catch (const std::exception&) {
    StoredChange failed;
    failed.failed = true;
    return failed;
  }
}

// What a stored addition means for the store, on the main thread.
RecordingSettingsStore::ExclusionChange RecordingSettingsStore::landAddition(const std::string& bundleID,
                                                                             double now,
                                                                             const StoredChange& change) {
  State& s = *state_;
  // The write failed: the page and capture keep what is stored, so an
  // exclusion never lasts only until the next start.
  if (change.failed) return ExclusionChange::notSaved;
  if (change.alreadySo) {
    if (!s.excludedSet().contains(bundleID)) s.reload();
    return ExclusionChange::unchanged;
  }
  if (!change.readable) {
    // The stored list cannot be read: exclude it for this session all the
    // same (failing closed); the stored list stays as it is.
    std::set<std::string> ids = s.excludedSet();
    if (!ids.insert(bundleID).second) return ExclusionChange::unchanged;
    auto addedAt = s.currentAddedAt();
    addedAt[bundleID] = now;
    s.setExcluded(ids, addedAt);
    s.tellCapture(ids);
    return ExclusionChange::notSaved;
  }
  s.assign(s.unreadable, false);
  s.setExcluded(change.ids, change.addedAt);
  s.tellCapture(change.ids);
  return ExclusionChange::changed;
}

// What a stored removal means for the store, on the main thread.
RecordingSettingsStore::ExclusionChange RecordingSettingsStore::landRemoval(const std::string& bundleID,
                                                                            const StoredChange& change) {
  State& s = *state_;
  // The write failed: the stored list still excludes it, and so do the
  // page and capture.
  if (change.failed) return ExclusionChange::notSaved;
  if (!change.readable) {
    s.assign(s.unreadable, true);
    return ExclusionChange::refused;
  }
  if (change.alreadySo) {
    if (s.excludedSet().contains(bundleID)) s.reload();
    return ExclusionChange::unchanged;
  }
  s.assign(s.unreadable, false);
  s.setExcluded(change.ids, change.addedAt);
  s.tellCapture(change.ids);
  return ExclusionChange::changed;
}

RecordingSettingsStore::ExclusionChange RecordingSettingsStore::addExclusion(const std::string& bundleID) {
  State& s = *state_;
  const double now = s.deps.nowMs ? s.deps.nowMs() : 0;
  const StoredChange change = storeExclusionChange(*s.deps.database, bundleID, true, now, s.currentAddedAt());
  return landAddition(bundleID, now, change);
}

RecordingSettingsStore::ExclusionChange RecordingSettingsStore::removeExclusion(const std::string& bundleID) {
  State& s = *state_;
  const StoredChange change = storeExclusionChange(*s.deps.database, bundleID, false, 0, s.currentAddedAt());
  return landRemoval(bundleID, change);
}

void RecordingSettingsStore::changeExclusion(const std::string& bundleID, bool add,
                                             std::function<void(ExclusionChange)> done) {
  State& s = *state_;
  if (s.deps.writes == nullptr || s.deps.mainExecutor == nullptr) {
    const ExclusionChange change = add ? addExclusion(bundleID) : removeExclusion(bundleID);
    if (done) done(change);
    return;
  }
  const double now = s.deps.nowMs ? s.deps.nowMs() : 0;
  // Written on the settings' queue; the store changes on the main thread
  // once the write has answered.
  s.deps.writes->post([weak = std::weak_ptr<RecordingSettingsStore::State>(state_), store = this,
                       database = s.deps.database, main = s.deps.mainExecutor, bundleID, add, now,
                       shown = s.currentAddedAt(), done = std::move(done)]() mutable {
    auto change = std::make_shared<StoredChange>(storeExclusionChange(*database, bundleID, add, now, shown));
    main->post([weak, store, bundleID, add, now, change, done = std::move(done)] {
      if (!weak.lock()) return;
      const ExclusionChange result =
          add ? store->landAddition(bundleID, now, *change) : store->landRemoval(bundleID, *change);
      if (done) done(result);
    });
  });
}

void RecordingSettingsStore::addExclusion(const std::string& bundleID,
                                          std::function<void(ExclusionChange)> done) {
  changeExclusion(bundleID, true, std::move(done));
}

void RecordingSettingsStore::removeExclusion(const std::string& bundleID,
                                             std::function<void(ExclusionChange)> done) {
  changeExclusion(bundleID, false, std::move(done));
}

void RecordingSettingsStore::loadInstalledApplicationsIfNeeded(std::function<void()> done) {
  State& s = *state_;
  if (s.installed || s.loading || !s.deps.loadInstalledApplications) {
    if (done) done();
    return;
  }
  s.assign(s.loading, true);
  std::weak_ptr<State> weak = state_;
  MainExecutor* main = s.deps.mainExecutor;
  s.deps.loadInstalledApplications(
      [weak, main, done = std::move(done)](std::vector<InstalledApplication> applications) mutable {
        // Folded here, away from the main thread.
        auto index = searchEntries(applications);
        main->post([weak, done = std::move(done), applications = std::move(applications),
                    index = std::move(index)]() mutable {
          auto state = weak.lock();
          if (!state) return;
          state->searchIndex = std::move(index);
          state->assign(state->installed,
                        std::optional<std::vector<InstalledApplication>>(std::move(applications)));
          state->reload();
          state->assign(state->loading, false);
          if (done) done();
        });
      });
}

std::vector<InstalledApplication> RecordingSettingsStore::searchInstalledApps(std::string_view text) const {
  const State& s = *state_;
  const std::string query = trimWhitespaceAndNewlines(text);
  if (query.empty()) return {};
  const std::set<std::string> excluded = s.excludedSet();
  const std::string foldedQuery = caseFolded(query);
  const std::string lowerQuery = toLowercase(query);
  struct Hit {
    const InstalledApplication* app;
    const InstalledAppSearchEntry* entry;
    bool beginsWithQuery;
  };
  std::vector<Hit> hits;
  const auto& installed = s.installedSoFar();
  for (std::size_t i = 0; i < installed.size() && i < s.searchIndex.size(); ++i) {
    const InstalledApplication& app = installed[i];
    const InstalledAppSearchEntry& entry = s.searchIndex[i];
    if (app.bundleID == s.deps.ownBundleID || excluded.contains(app.bundleID)) continue;
    if (entry.foldedName.find(foldedQuery) != std::string::npos ||
        entry.foldedID.find(foldedQuery) != std::string::npos)
      hits.push_back({&app, &entry, entry.lowercaseName.starts_with(lowerQuery)});
  }
  // Names that begin with the query first, each group in the locale's order.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.beginsWithQuery != b.beginsWithQuery) return a.beginsWithQuery;
    return a.entry->sortKey < b.entry->sortKey;
  });
  std::vector<InstalledApplication> matches;
  matches.reserve(hits.size());
  for (const Hit& hit : hits) matches.push_back(*hit.app);
  return matches;
}

std::int64_t RecordingSettingsStore::affectedDayCount(RetentionPolicy policy) const {
  const State& s = *state_;
  return countAffectedDays(*s.deps.database, policy, s.deps.today ? s.deps.today() : std::string())
      .value_or(0);
}

std::optional<std::int64_t> RecordingSettingsStore::countAffectedDays(DatabaseQueue& database,
                                                                      RetentionPolicy policy,
                                                                      std::string_view today) {
  const auto cutoff = retentionCutoffDay(policy, today);
  if (!cutoff) return 0;
  try {
    // Hops from one recorded day to the next along the day index: one seek
    // per day instead of a pass over every block.
    return database.read([&](Connection& db) {
      return db
          .queryInt64(
              "WITH RECURSIVE recorded(day) AS ("
              " SELECT (SELECT MIN(day) FROM blocks WHERE day IS NOT NULL)"
              " UNION ALL"
              " SELECT (SELECT MIN(day) FROM blocks WHERE day > recorded.day)"
              " FROM recorded WHERE recorded.day < ?1)"
              " SELECT COUNT(*) FROM recorded WHERE day < ?1",
              sqlArguments(*cutoff))
          .value_or(0);
    });
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void RecordingSettingsStore::setRetention(RetentionPolicy policy, std::function<void(std::int64_t)> done) {
  State& s = *state_;
  auto write = [database = s.deps.database, policy] {
    try {
      database->write(
          [&](Connection& db) { MetaStore::setValue(Key::retentionDays, retentionPolicyText(policy), db); });
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  auto land = [weak = std::weak_ptr<State>(state_), policy, done = std::move(done)](bool stored) mutable {
    auto state = weak.lock();
    if (!state) return;
    auto finish = [&done](std::int64_t count) {
      if (done) done(count);
    };
    // Never purge under a policy that is not the stored one.
    if (!stored) return finish(0);
    state->assign(state->retention, policy);
    const auto cutoff = retentionCutoffDay(policy, state->deps.today ? state->deps.today() : std::string());
    if (!cutoff || !state->deps.cleanup) return finish(0);
    state->deps.cleanup(*cutoff, [done = std::move(done)](std::int64_t count) {
      if (done) done(count);
    });
  };
  if (s.deps.writes == nullptr || s.deps.mainExecutor == nullptr) return land(write());
  s.deps.writes->post([write, land = std::move(land), main = s.deps.mainExecutor]() mutable {
    const bool stored = write();
    main->post([land = std::move(land), stored]() mutable { land(stored); });
  });
}

std::vector<ExcludedApp> RecordingSettingsStore::makeExcludedApps(
    const std::set<std::string>& bundleIDs, const std::map<std::string, double>& addedAt,
    const std::vector<InstalledApplication>& installed, const RunningApplicationName& runningName) {
  std::map<std::string_view, const InstalledApplication*> index;
  for (const auto& app : installed) index.emplace(app.bundleID, &app);
  std::vector<ExcludedApp> out;
  out.reserve(bundleIDs.size());
  for (const auto& id : bundleIDs) {
    ExcludedApp app;
    app.bundleID = id;
    const auto found = index.find(id);
    if (found != index.end()) {
      app.name = found->second->name;
      app.url = found->second->url;
    } else {
      app.name = fallbackAppName(id, runningName);
    }
    if (const auto at = addedAt.find(id); at != addedAt.end()) app.addedAtMs = at->second;
    out.push_back(std::move(app));
  }
  const LocalizedCaseInsensitiveOrder order;
  std::stable_sort(out.begin(), out.end(),
                   [&](const auto& a, const auto& b) { return order(a.name, b.name); });
  return out;
}

std::string RecordingSettingsStore::fallbackAppName(std::string_view bundleID,
                                                    const RunningApplicationName& runningName) {
  if (runningName) {
    if (auto name = runningName(bundleID)) return *name;
  }
  std::string_view last;
  std::size_t start = 0;
  while (start <= bundleID.size()) {
    const std::size_t dot = bundleID.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? bundleID.size() : dot;
    if (end > start) last = bundleID.substr(start, end - start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return std::string(last.empty() ? bundleID : last);
}

void RecordingSettingsStore::sortByName(std::vector<InstalledApplication>& applications) {
  const LocalizedCaseInsensitiveOrder order;
  std::stable_sort(applications.begin(), applications.end(),
                   [&](const auto& a, const auto& b) { return order(a.name, b.name); });
}

}  // namespace orlune
