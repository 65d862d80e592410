#include "diagnostics/crash_reporting.h"

#include "database/sql/database_queue.h"
#include "diagnostics/crash_log_store.h"
#include "services/usage/usage_sharing.h"

namespace orlune {

namespace {

// Gives the turn back on every way out of a pass.
class HeldCrashTurn {
 public:
  explicit HeldCrashTurn(CrashSendingTurn& turn) : turn_(turn) {}
  ~HeldCrashTurn() { turn_.release(); }
  HeldCrashTurn(const HeldCrashTurn&) = delete;
  HeldCrashTurn& operator=(const HeldCrashTurn&) = delete;

 private:
  CrashSendingTurn& turn_;
};

}  // namespace

void CrashReporting::sendPending() const {
  if (!turn || !turn->take()) return;
  const HeldCrashTurn held(*turn);
  try {
    if (!isSharing || !update || !send || !isSharing()) return;
    const auto log = update([](CrashLog&) {});
    if (!log) return;
    for (const CrashLogEntry& crash : log->unsentOldestFirst()) {
      if (!isSharing()) return;
      if (!send(crash.summary)) return;
      if (!update(markSent(crash))) return;
    }
  } catch (...) {
    // A closure that throws ends the pass like a refusal.
  }
}

CrashReporting::Change CrashReporting::record(std::vector<DeliveredCrash> delivered) {
  return [delivered = std::move(delivered)](CrashLog& log) { log.record(delivered); };
}

CrashReporting::Change CrashReporting::markSent(CrashLogEntry crash) {
  return [crash = std::move(crash)](CrashLog& log) { log.markSent(crash); };
}

std::function<bool()> CrashReporting::databaseIsSharing(DatabaseQueue& database) {
  return [&database] {
    try {
      return database.read([](Connection& db) { return readUsageSharing(db); });
    } catch (...) {
      return false;
    }
  };
}

std::function<std::optional<CrashLog>(const CrashReporting::Change&)> CrashReporting::databaseUpdate(
    DatabaseQueue& database) {
  return [&database](const Change& change) -> std::optional<CrashLog> {
    try {
      return database.write([&](Connection& db) { return updateCrashLog(db, change); });
    } catch (...) {
      return std::nullopt;
    }
  };
}

}  // namespace orlune
