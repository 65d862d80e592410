#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "profile/daily_facts/you_profile_maintenance_days.h"

namespace orlune {

class Clock;
class DatabaseQueue;
class Logger;

// Test hooks of the maintenance; both unset in the application.
struct YouProfileMaintenanceHooks {
  // Called with the first day of each repair write, before it begins.
  std::function<void(const std::string& day)> beforeWritingDay;
  // Called inside the last write of the first-zone rewrite.
  std::function<void()> afterFirstZoneRewrite;
};

// Keeps the stored You-profile days current: at launch it re-derives the
// finished days since observation began whose facts are missing or stale,
// and when the time zone changes it records the zone and rewrites the days
// the change affects.
//
// Every write is a short transaction: a repair write takes further days only
// until `transactionBudgetMs` have passed on the monotonic clock (the day in
// progress is finished first), so capture and the pages never wait behind a
// long backlog. The rewrite after the first recorded zone runs in such
// writes too, taking another day only while one as long as the longest so
// far still fits in four fifths of the budget less twice the longest commit
// so far (half the budget before the first commit); its era is stored with
// its last write.
//
// A first-zone rewrite that fails is counted per build; after three failures
// on one build it is not tried again on that build, but the zone itself is
// still recorded, so later zone changes keep being noticed. The rewrite stays
// owed (the failure count is stored) and is tried again by a new build.
//
// Calls are serialised; the object may be used from any thread.
class YouProfileMaintenance {
 public:
  static constexpr std::int64_t kDefaultTransactionBudgetMs = 500;
  static constexpr std::int64_t kZoneChangeReachMs = 172'800'000;  // 48 hours each way
  static constexpr std::int64_t kFirstZoneFailureLimit = 3;

  YouProfileMaintenance(DatabaseQueue& database, Calendar calendar, const Clock& clock,
                        YouProfileMaintenanceDays& days, std::string appBuild, const Logger* logger = nullptr,
                        YouProfileMaintenanceHooks hooks = {},
                        std::int64_t transactionBudgetMs = kDefaultTransactionBudgetMs);

  // Re-derives the stale finished days; returns how many were fully derived
  // and committed. Throws the first database error (or a hook's); what
  // earlier transactions committed stays. An erase of the profile meanwhile
  // ends it, with the count so far.
  int repair();

  // Records `timeZone` (a calendar in the zone now in force) and rewrites the
  // days it affects: every stored day after the first recorded zone, the
  // days within 48 hours of now after a change, nothing when unchanged.
  // Throws the error of the read or the write.
  void checkTimeZone(const Calendar& timeZone);

  // Whether an owed first-zone rewrite may run now. Throws only when its
  // read fails.
  bool shouldAttemptFirstZoneRepair();

  // Counts and logs a failed first-zone rewrite; never throws. True when the
  // failure was stored.
  bool recordFirstZoneFailure(std::string_view description);

  // The day key, in the calendar, of the instant two calendar days before ms.
  std::optional<std::string> repairCutoffDay(std::int64_t ms) const;
  // The key of the day after `day`; none when it does not parse.
  std::optional<std::string> nextDay(std::string_view day) const;

  // The most days one repair or rewrite transaction took, and the longest
  // such transaction on the monotonic clock, commit included (for the
  // benchmarks and tests).
  std::size_t largestTransactionDays() const { return largestTransactionDays_; }
  std::int64_t longestTransactionMs() const { return longestTransactionMs_; }

 private:
  struct RepairItem;
  struct RepairBatch;
  int repairLocked();
  RepairBatch writeRepairBatch(const std::vector<RepairItem>& items, std::size_t first,
                               std::int64_t eraseEpoch, std::int64_t nowMs);
  void checkTimeZoneLocked(const Calendar& timeZone);
  bool shouldAttemptFirstZoneRepairLocked();
  bool recordFirstZoneFailureLocked(std::string_view description);
  void rewriteForFirstZone(const Calendar& timeZone, std::int64_t nowMs);
  void recordZone(const Calendar& timeZone, std::int64_t nowMs, Connection& connection);
  void noteTransactionDays(std::size_t days);
  template <class F>
  auto timedWrite(F&& body);

  DatabaseQueue* database_;
  Calendar calendar_;
  const Clock* clock_;
  YouProfileMaintenanceDays* days_;
  std::string appBuild_;
  const Logger* logger_;
  YouProfileMaintenanceHooks hooks_;
  std::int64_t transactionBudgetMs_;
  std::optional<std::int64_t> firstZoneFailedAtEraseEpoch_;
  std::size_t largestTransactionDays_ = 0;
  std::int64_t longestTransactionMs_ = 0;
  std::mutex mutex_;
};

// A short name of an error for the log: the type of the exception.
std::string youProfileMaintenanceErrorName(const std::exception_ptr& error);

}  // namespace orlune
