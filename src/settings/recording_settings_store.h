#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "settings/excluded_app.h"
#include "settings/installed_application.h"
#include "settings/recording_exclusions.h"
#include "settings/retention_policy.h"

namespace orlune {

class DatabaseQueue;
class MainExecutor;
class SerialExecutor;

// The observable store behind the recording and privacy settings: the
// applications excluded from recording, the installed applications the user
// can pick from, and the retention policy. Main thread only.
//
// Exclusions fail closed. A stored list that cannot be read is never shown
// as "nothing excluded", never overwritten and never shrunk: reload keeps the
// list it had and sets exclusionsUnreadable(); adding still excludes the
// application for this session (and tells capture) but writes nothing;
// removing is refused.
class RecordingSettingsStore {
 public:
  using ApplyExclusions = std::function<void(const std::set<std::string>& bundleIDs)>;
  // Produces the installed applications away from the main thread; the
  // completion may run on any thread.
  using LoadInstalledApplications =
      std::function<void(std::function<void(std::vector<InstalledApplication>)> completion)>;
  // The localised name of a running application with this identifier.
  using RunningApplicationName = std::function<std::optional<std::string>(std::string_view bundleID)>;
  // Runs the retention purge of everything before the cut-off day on the
  // main thread and calls done with its count (0 when it failed).
  using RetentionCleanup = std::function<void(std::string cutoffDay, std::function<void(std::int64_t)> done)>;

  // What the store shows of the stored settings, read in one go on any
  // thread.
  struct Stored {
    RecordingExclusions exclusions = RecordingExclusions::unreadableList();
    std::map<std::string, double> addedAt;
    RetentionPolicy retention = RetentionPolicy::forever;
  };
  // Never throws: an unreadable list or policy reads as above.
  static Stored readStored(DatabaseQueue& database);

  struct Dependencies {
    DatabaseQueue* database = nullptr;
    // Read already (e.g. away from the main thread before the store is
    // made): the store starts from it instead of reading.
    std::optional<Stored> initial;
    MainExecutor* mainExecutor = nullptr;
    // Where the writes the user's choices make run, so that the main thread
    // never waits on the database; nullptr: on the caller's thread.
    SerialExecutor* writes = nullptr;
    ApplyExclusions applyExclusions;
    LoadInstalledApplications loadInstalledApplications;
    std::function<double()> nowMs;
    std::function<std::string()> today;
    RetentionCleanup cleanup;
    RunningApplicationName runningApplicationName;
    std::string ownBundleID;  // never offered for exclusion
  };

  enum class ExclusionChange {
    changed,    // stored and capture told
    unchanged,  // already so: nothing written, capture not told
    notSaved,   // the write failed: nothing changed (or, with an unreadable list,
                // excluded for this session only)
    refused,    // the stored list cannot be read; nothing changed
  };

  using ObserverId = std::uint64_t;

  // Runs reload() once, unless the stored settings were given.
  explicit RecordingSettingsStore(Dependencies dependencies);
  ~RecordingSettingsStore();
  RecordingSettingsStore(const RecordingSettingsStore&) = delete;
  RecordingSettingsStore& operator=(const RecordingSettingsStore&) = delete;

  // ---- Observable fields; observers run after each change of one of them.
  const std::optional<std::vector<InstalledApplication>>& installedApplications() const;
  bool isLoadingInstalledApplications() const;
  const std::vector<ExcludedApp>& excludedApps() const;
  RetentionPolicy retention() const;
  bool exclusionsUnreadable() const;
  ObserverId addObserver(std::function<void()> observer);
  void removeObserver(ObserverId id);

  // ---- Operations.
  void reload();
  // Write on the caller's thread and return what changed.
  ExclusionChange addExclusion(const std::string& bundleID);
  ExclusionChange removeExclusion(const std::string& bundleID);
  // The same with the write on `writes` (when given): the store changes,
  // and done hears what changed, on the main thread once it has answered.
  void addExclusion(const std::string& bundleID, std::function<void(ExclusionChange)> done);
  void removeExclusion(const std::string& bundleID, std::function<void(ExclusionChange)> done);
  // Loads once per store; `done` runs when the list is there (at once when
  // it already is or a load is running).
  void loadInstalledApplicationsIfNeeded(std::function<void()> done = {});
  std::vector<InstalledApplication> searchInstalledApps(std::string_view text) const;
  // Recorded days the policy would remove today; 0 for forever or a failed read.
  std::int64_t affectedDayCount(RetentionPolicy policy) const;
  // The same count on any thread; nullopt when the read failed (0 for
  // forever).
  static std::optional<std::int64_t> countAffectedDays(DatabaseQueue& database, RetentionPolicy policy,
                                                       std::string_view today);
  // Stores the policy and runs the purge it implies; done receives the
  // purge's count. When the policy cannot be stored nothing is purged (0).
  // The write runs on `writes` when given; retention() changes, and done
  // is told, on the main thread once it has answered.
  void setRetention(RetentionPolicy policy, std::function<void(std::int64_t)> done);

  // ---- Pure parts.
  static std::vector<ExcludedApp> makeExcludedApps(const std::set<std::string>& bundleIDs,
                                                   const std::map<std::string, double>& addedAt,
                                                   const std::vector<InstalledApplication>& installed,
                                                   const RunningApplicationName& runningName);
  static std::string fallbackAppName(std::string_view bundleID, const RunningApplicationName& runningName);
  // By name, the user's locale, letter case ignored.
  static void sortByName(std::vector<InstalledApplication>& applications);

 private:
  struct State;
  // What one write of the exclusion list did.
  struct StoredChange;
  // One write of the list with `bundleID` added (or removed), from what is
  // stored; `shown` are the times the store knows. Never throws.
  static StoredChange storeExclusionChange(DatabaseQueue& database, const std::string& bundleID, bool add,
                                           double now, const std::map<std::string, double>& shown);
  // What a stored change means for the store, on the main thread.
  ExclusionChange landAddition(const std::string& bundleID, double now, const StoredChange& change);
  ExclusionChange landRemoval(const std::string& bundleID, const StoredChange& change);
  void changeExclusion(const std::string& bundleID, bool add, std::function<void(ExclusionChange)> done);
  std::shared_ptr<State> state_;
};

}  // namespace orlune
