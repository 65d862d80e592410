#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/coded_error.h"
#include "database/upkeep/meta_epochs.h"
#include "settings/appearance.h"
#include "settings/capture_stop_state.h"
#include "settings/meta_key.h"
#include "settings/stored_crash.h"

namespace orlune {

class Connection;
class DatabaseQueue;

enum class MetaStoreError { categoryOverridesEncodingFailed };
using MetaStoreFailure = CodedError<MetaStoreError>;

// A value could not be written as JSON (text that is not UTF-8, an instant
// that is not a finite number); nothing was written.
class MetaEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Typed access to the `meta` table, where every setting, one-time marker and
// small piece of durable state lives. A small value: copies reach the same
// database.
//
// Methods without a Connection open one read or one write transaction of
// their own and may be called from any thread. Static methods that take a
// Connection run inside the access the caller holds; the read-modify-write
// ones (epoch, salt, install identifier, crash log, first-zone failures) are
// atomic only inside a write transaction, and callers must give them one.
// Database failures are passed on (SqlError) unless a method says otherwise;
// stored text that cannot be read gives the method's default instead.
class MetaStore {
 public:
  using Key = MetaKey;

  explicit MetaStore(DatabaseQueue& database) : database_(&database) {}
  DatabaseQueue& database() const { return *database_; }

  // ---- Primitives, inside the caller's access.
  // "SELECT value FROM meta WHERE key = ?".
  static std::optional<std::string> value(Key key, Connection& db);
  // Absent deletes the row; a value is upserted in one statement.
  static void setValue(Key key, const std::optional<std::string>& value, Connection& db);

  // ---- One key in one access of its own (the launch wiring's and views' actions).
  std::optional<std::string> read(Key key) const;
  void write(Key key, const std::optional<std::string>& value) const;

  // ---- Readers with a read of their own.
  bool flag(Key key) const;  // exactly "1"
  bool onboardingCompleted() const { return flag(Key::onboardingCompleted); }
  bool calendarEnabled() const { return flag(Key::calendarEnabled); }
  bool peopleEnabled() const { return flag(Key::peopleEnabled); }
  bool legacyJournalAdopted() const { return flag(Key::legacyJournalAdopted); }
  bool recordingConsented() const { return flag(Key::recordingConsented); }
  bool recordingPaused() const { return flag(Key::recordingPaused); }
  bool historyInsightGutterCollapsed() const { return flag(Key::historyInsightGutterCollapsed); }
  bool planLabelChartCollapsed() const { return flag(Key::planLabelChartCollapsed); }
  // Any non-empty stored text counts, "0" included.
  bool loginConfigured() const;
  // The integer rule; absent, empty or unreadable → nullopt.
  std::optional<std::int64_t> optionalInt(Key key) const;
  std::optional<std::int64_t> captureHeartbeat() const { return optionalInt(Key::captureHeartbeat); }
  std::optional<std::int64_t> modelAbsorbedThrough() const { return optionalInt(Key::modelAbsorbedThrough); }
  // "running", or an UnobservedCause's raw text; anything else → nullopt.
  std::optional<CaptureStopState> captureStopState() const;
  // nullopt when absent or not a JSON array of strings.
  std::optional<std::set<std::string>> excludedBundleIDs() const;
  // Bundle identifier → instant (epoch milliseconds); nullopt when absent or
  // not a JSON object of numbers.
  std::optional<std::map<std::string, double>> excludedAppAddedAt() const;
  // Exact raw text, else the default (system / coraBlue).
  AppearanceTheme appearanceTheme() const;
  HighlightColor highlightColor() const;

  // ---- Writers with a write of their own.
  // Stored as a JSON array sorted ascending, so equal sets store equal text.
  void setExcludedBundleIDs(const std::set<std::string>& bundleIDs) const;
  // Each instant as whole epoch milliseconds (halves away from zero).
  void setExcludedAppAddedAt(const std::map<std::string, double>& addedAtMs) const;
  // Encodes first (nothing is written when that fails), then in one write:
  // an empty set deletes `craftHiddenCalendars`; `craftHidesReminders` is
  // "1" when reminders are hidden and deleted when they are shown.
  void setCraftCalendarFilter(const std::set<std::string>& hiddenCalendars, bool showsReminders) const;
  void setAppearanceTheme(AppearanceTheme theme) const;
  void setHighlightColor(HighlightColor color) const;

  // ---- Inside the caller's access.
  // The integer rule; absent, empty or unreadable → 0.
  static std::int64_t int64(Key key, Connection& db);
  static std::int64_t youProfileAuthorityEpoch(Connection& db) {
    return int64(Key::youProfileAuthorityEpoch, db);
  }
  static std::int64_t youProfileEraseEpoch(Connection& db) { return int64(Key::youProfileEraseEpoch, db); }
  static std::optional<std::int64_t> observationRecordSince(Connection& db);
  // The later of the retention floor for `today` and the raw-detail since-day.
  static std::optional<std::string> rawDetailFloorDay(std::string_view today, Connection& db);
  // Absent or undecodable → empty.
  static std::vector<std::string> personalFolders(Connection& db);
  // Empty deletes the key; otherwise a JSON array in the given order.
  static void setPersonalFolders(const std::vector<std::string>& folders, Connection& db);

  struct CraftCalendarFilter {
    std::set<std::string> hiddenCalendars;
    bool showsReminders = true;
    bool operator==(const CraftCalendarFilter&) const = default;
  };
  static CraftCalendarFilter craftCalendarFilter(Connection& db);

  // The stored salt when it is exactly 64 characters; otherwise 32 fresh
  // random bytes as 64 lower-case hexadecimal digits, stored and returned.
  static std::string youProfileItemKeySalt(Connection& db);

  struct FirstZoneFailure {
    std::int64_t count = 0;
    std::optional<std::string> build;
    bool operator==(const FirstZoneFailure&) const = default;
  };
  static FirstZoneFailure firstZoneFailure(Connection& db);
  // Records one more failure for `build` (1 when the stored build differs)
  // and returns the new count.
  static std::int64_t setFirstZoneFailure(std::string_view build, Connection& db);

  // Stores the switch; switching off from on advances the authority epoch.
  static void setCalendarEnabled(bool on, Connection& db);
  // Adds one to `youProfileAuthorityEpoch`; throws YouProfileMetaFailure
  // (epochOverflow) instead of passing the largest 64-bit value.
  static void incrementAuthorityEpoch(Connection& db);
  // The stored install identifier when it is a UUID (returned upper-case);
  // otherwise a new random one, stored upper-case.
  static std::string usageInstallID(Connection& db);

  // Newest first, at most five; absent or undecodable → empty.
  static std::vector<StoredCrash> crashLog(Connection& db);
  // Applies `change` to the log and stores it (empty deletes the key) as a
  // JSON array with sorted keys; returns the changed list.
  static std::vector<StoredCrash> updateCrashSummaries(
      Connection& db, const std::function<void(std::vector<StoredCrash>&)>& change);
  static std::vector<StoredCrash> markAllCrashesOffered(Connection& db);

  static void markLegacyJournalAdopted(Connection& db);

 private:
  DatabaseQueue* database_;
};

}  // namespace orlune
