#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "base/logger.h"
#include "base/serial_executor.h"
#include "database/orlune_database.h"

namespace orlune {

// The words the user sees when the database file turns out damaged.
struct DatabaseDamageNotice {
  std::string title;
  std::string body;
  bool operator==(const DatabaseDamageNotice&) const = default;
};

// The notice for the database file at `path`.
DatabaseDamageNotice databaseDamageNotice(const std::filesystem::path& path);

// Watches the database for damage while the application runs (the open
// already refused a file that was damaged before it, or, for a file unchanged
// since its last sound close, left the check to this watch): the deferred
// check runs on a thread of its own, and every statement that finds the file
// corrupt stops writing at once (capture's included) and the file is left as
// it is; the watch logs it and tells the user once, through `tellUser`, which
// is called on the thread that met the damage and must hand the notice to the
// UI thread itself.
class DatabaseDamageWatch {
 public:
  DatabaseDamageWatch(OrluneDatabase& database, const Logger& logger,
                      std::function<void(const DatabaseDamageNotice&)> tellUser);
  ~DatabaseDamageWatch();
  DatabaseDamageWatch(const DatabaseDamageWatch&) = delete;
  DatabaseDamageWatch& operator=(const DatabaseDamageWatch&) = delete;

  // Starts listening, and the check the open deferred; call once.
  void start();
  // Waits for the deferred check (for tests).
  void waitForCheck();

 private:
  void writesStopped();
  void logCheck(const IntegrityReport& report) const;

  OrluneDatabase& database_;
  const Logger& logger_;
  std::function<void(const DatabaseDamageNotice&)> tellUser_;
  std::atomic<bool> told_{false};
  SerialExecutor executor_{"integrity-check"};
};

}  // namespace orlune
