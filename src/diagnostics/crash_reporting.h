#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "diagnostics/crash_log.h"

namespace orlune {

class DatabaseQueue;

// Lets one sending pass run at a time: a pass that finds the turn taken
// returns at once instead of waiting.
class CrashSendingTurn {
 public:
  // True when the caller now holds the turn.
  bool take() { return !taken_.exchange(true); }
  void release() { taken_.store(false); }
  bool taken() const { return taken_.load(); }

 private:
  std::atomic<bool> taken_{false};
};

// Sends the stored crashes the support server has not accepted yet, one
// request each, oldest first, while the user shares usage data. A value of
// four parts, each callable from any thread; copies share the turn.
struct CrashReporting {
  using Change = std::function<void(CrashLog&)>;

  // Whether crash summaries may leave the machine now.
  std::function<bool()> isSharing;
  // Applies a change to the stored log in one database write; the log as
  // stored, or nothing when the database failed (the change is then lost).
  std::function<std::optional<CrashLog>(const Change&)> update;
  // Delivers one summary; true only when the server accepted it. Blocks
  // until the answer or the time-out.
  std::function<bool(const CrashSummary&)> send;
  std::shared_ptr<CrashSendingTurn> turn = std::make_shared<CrashSendingTurn>();

  // One sending pass, or nothing when a pass is running. The pass takes the
  // unsent crashes once at its start, oldest first, and for each in turn:
  // stops when sharing is off, sends it, stops at the first refusal, marks
  // it sent, and stops when that write fails. So a pass sends at most as
  // many requests as the log holds crashes, even while marks keep failing.
  // Never throws.
  void sendPending() const;

  // The two changes handed to update.
  static Change record(std::vector<DeliveredCrash> delivered);
  static Change markSent(CrashLogEntry crash);

  // Sharing follows the usage-data switch (opt-in: only a stored "1"); a
  // read that fails counts as off.
  static std::function<bool()> databaseIsSharing(DatabaseQueue& database);
  // updateCrashLog in one write; any failure gives nothing.
  static std::function<std::optional<CrashLog>(const Change&)> databaseUpdate(DatabaseQueue& database);
};

}  // namespace orlune
