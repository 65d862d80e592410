#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "model/streams/candidate_category_filing.h"
#include "model/streams/designation_candidate.h"
#include "model/streams/designation_overrides.h"
#include "settings/store_observation_hooks.h"

namespace orlune {

// The observable store behind the personal-and-work settings: the sites,
// applications and calendars the user can designate, with their recent
// time, names and categories, and the stored overrides and personal folders.
// Main thread only; observation results are delivered there.
class DesignationStore {
 public:
  // The candidate window: 30 days before the start.
  static constexpr std::int64_t kCandidateWindowMs = 2'592'000'000;

  using CalendarNames = std::function<std::map<std::string, std::string>()>;
  using Now = std::function<std::int64_t()>;
  using ObserverId = std::uint64_t;

  struct State {
    std::vector<DesignationCandidate> candidates;
    DesignationOverrides overrides;
    bool operator==(const State&) const = default;
  };

  DesignationStore(DatabaseQueue& database, CalendarNames calendarNames, Now now, StoreObservationHooks hooks,
                   MainExecutor& mainExecutor, CandidateCategoryFiling& categoryFiling);
  ~DesignationStore();
  DesignationStore(const DesignationStore&) = delete;
  DesignationStore& operator=(const DesignationStore&) = delete;

  const State& state() const;
  // An equal state changes nothing and notifies nobody.
  void setState(State state);
  ObserverId addObserver(std::function<void()> observer);
  void removeObserver(ObserverId id);

  // Loads the candidates once (in one read; a failure gives none, silently)
  // and starts following the overrides: their first value at once, then one
  // after each commit that writes a table they are read from. A second call
  // does nothing.
  void start();
  // The same without touching the database on the calling (main) thread:
  // the candidates and the first overrides are read by a task on `queue`
  // and reach the state together on the main thread. The queue must run
  // its tasks before the store goes away.
  void startOffMain(SerialExecutor& queue);
  bool isStarted() const { return observation_.has_value(); }
  // Stops following the overrides; the state stays until the next start
  // replaces it.
  void stop() { observation_.reset(); }

  // Stores (or, without a designation, removes) the override of kind and key
  // in one write. Throws the database error; the observation then delivers
  // the new overrides.
  void setDesignation(std::optional<Designation> designation, DesignationOverrides::Kind kind,
                      const std::string& key);

  // Files a site or application candidate under the category and shows it
  // on the candidate; a calendar candidate changes nothing. Throws the
  // filing's error, and the state stays as it was.
  void setOverride(const std::string& category, const DesignationCandidate& candidate);

  // Each in one write of its own.
  bool addPersonalFolder(const std::string& path);
  void removePersonalFolder(const std::string& path);

  // ---- Inside the caller's access.
  // Adds the folder in its resolved form (symlinks followed; see
  // comparablePersonalPath) unless it or a folder above it is stored
  // (compared case-sensitively, after resolving both); folders below it are
  // removed; the list is kept in file-browser order. True when the list
  // changed; false, with nothing written, for a relative path.
  static bool addPersonalFolder(const std::string& path, Connection& db);
  // Drops the stored folders equal to path exactly.
  static void removePersonalFolder(const std::string& path, Connection& db);
  // The distinct application names of the bundle identifier's blocks outside
  // web sites.
  static std::vector<std::string> appNames(const std::string& bundleID, Connection& db);
  // The candidates of the window starting at windowStart and of every stored
  // override, with categories, sorted: longer time first, then kind ("app",
  // "calendar", "site"), then key.
  static std::vector<DesignationCandidate> loadCandidates(
      std::int64_t windowStart, const std::map<std::string, std::string>& calendarNames, Connection& db);
  // Candidate identity → category of its latest block (by start, then id):
  // the window's blocks first, then all blocks of the candidates still
  // without one. Blocks of a web browser outside sites give no category.
  static CandidateCategories candidateCategories(const std::vector<DesignationCandidate>& candidates,
                                                 std::int64_t windowStart, Connection& db);

 private:
  struct Core;
  struct Observation;

  DatabaseQueue& database_;
  CalendarNames calendarNames_;
  Now now_;
  StoreObservationHooks hooks_;
  MainExecutor& mainExecutor_;
  CandidateCategoryFiling& categoryFiling_;
  std::shared_ptr<Core> core_;
  std::optional<DatabaseQueue::Subscription> observation_;
};

}  // namespace orlune
