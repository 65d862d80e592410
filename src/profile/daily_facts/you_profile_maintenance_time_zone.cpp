#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/logger.h"
#include "database/days/civil_time_eras.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_maintenance.h"
#include "profile/daily_facts/you_profile_maintenance_write.h"
#include "settings/meta_store.h"

namespace orlune {

void YouProfileMaintenance::checkTimeZone(const Calendar& timeZone) {
  std::lock_guard lock(mutex_);
  checkTimeZoneLocked(timeZone);
}

bool YouProfileMaintenance::shouldAttemptFirstZoneRepair() {
  std::lock_guard lock(mutex_);
  return shouldAttemptFirstZoneRepairLocked();
}

bool YouProfileMaintenance::recordFirstZoneFailure(std::string_view description) {
  std::lock_guard lock(mutex_);
  return recordFirstZoneFailureLocked(description);
}

void YouProfileMaintenance::checkTimeZoneLocked(const Calendar& timeZone) {
  const std::int64_t nowMs = clock_->nowMs();
  // The first-zone rewrite is owed while no zone is recorded, and again
  // while a failure of it is stored (the zone may have been recorded
  // without it).
  const bool owed = database_->read([](Connection& c) {
    if (CivilTimeEras::load(c).empty()) return true;
    const auto failure = MetaStore::firstZoneFailure(c);
    return failure.count > 0 || failure.build.has_value();
  });
  if (owed && shouldAttemptFirstZoneRepairLocked()) {
    try {
      rewriteForFirstZone(timeZone, nowMs);
    } catch (...) {
      const auto error = std::current_exception();
      if (recordFirstZoneFailureLocked(youProfileMaintenanceErrorName(error))) {
        // The rewrite stays owed through the stored failure; the zone is
        // recorded now so that later changes of it are noticed meanwhile.
        try {
          timedWrite([&](Connection& c) { recordZone(timeZone, nowMs, c); });
        } catch (...) {
          if (logger_) {
            logger_->error(LogCategory::You,
                           "time zone not recorded after a failed first-zone profile repair: " +
                               youProfileMaintenanceErrorName(std::current_exception()));
          }
        }
      }
      std::rethrow_exception(error);
    }
    return;
  }
  timedWrite([&](Connection& c) { recordZone(timeZone, nowMs, c); });
}

void YouProfileMaintenance::recordZone(const Calendar& timeZone, std::int64_t nowMs, Connection& connection) {
  const auto outcome = CivilTimeEras::recordCurrentZone(timeZone, nowMs, connection);
  if (outcome && *outcome) {
    days_->rederiveOverlapping(connection, {{nowMs - kZoneChangeReachMs, nowMs + kZoneChangeReachMs}}, nowMs,
                               calendar_);
  }
}

void YouProfileMaintenance::rewriteForFirstZone(const Calendar& timeZone, std::int64_t nowMs) {
  const auto days = database_->read([](Connection& c) {
    std::vector<std::string> keys;
    c.forEach("SELECT day FROM you_profile_day_facts ORDER BY day", {},
              [&](const Row& row) { keys.push_back(row.text("day")); });
    return keys;
  });
  // Short writes, each taking days while they fit in the budget, so that
  // capture and the pages are served in between; the zone is recorded with
  // the last one, so a rewrite that fails part way leaves it owed. The
  // budget covers the commit as well: each write plans its days with four
  // fifths of it (the rest for a day slower than any so far) less twice the
  // longest commit so far, and the first, before any commit was seen, with
  // half of it.
  std::size_t next = 0;
  std::int64_t longestDayMs = 0;
  std::optional<std::int64_t> longestCommitMs;
  while (next < days.size()) {
    std::int64_t bodyEnded = 0;
    const std::int64_t planMs =
        longestCommitMs ? transactionBudgetMs_ * 4 / 5 - 2 * *longestCommitMs : transactionBudgetMs_ / 2;
    next = timedWrite([&](Connection& c) {
      const std::int64_t deadline = clock_->monotonicMs() + planMs;
      std::size_t i = next;
      while (i < days.size()) {
        const std::int64_t dayBegan = clock_->monotonicMs();
        // Only days still stored: an erase may have run between two writes.
        if (c.queryExists("SELECT 1 FROM you_profile_day_facts WHERE day = ?", sqlArguments(days[i]))) {
          days_->applyFirstZoneScheduleRevision(c, days[i], nowMs, timeZone);
        }
        ++i;
        // Another day is taken only when one as long as the longest so far
        // still ends within the budget.
        const std::int64_t now = clock_->monotonicMs();
        longestDayMs = std::max(longestDayMs, now - dayBegan);
        if (now + longestDayMs > deadline) break;
      }
      noteTransactionDays(i - next);
      bodyEnded = clock_->monotonicMs();
      return i;
    });
    longestCommitMs = std::max(longestCommitMs.value_or(0), clock_->monotonicMs() - bodyEnded);
  }
  timedWrite([&](Connection& c) {
    recordZone(timeZone, nowMs, c);
    if (hooks_.afterFirstZoneRewrite) hooks_.afterFirstZoneRewrite();
    MetaStore::setValue(MetaKey::youProfileFirstZoneFailureCount, std::nullopt, c);
    MetaStore::setValue(MetaKey::youProfileFirstZoneFailureBuild, std::nullopt, c);
  });
}

bool YouProfileMaintenance::shouldAttemptFirstZoneRepairLocked() {
  const auto [failure, eraseEpoch] = database_->read([](Connection& c) {
    return std::make_pair(MetaStore::firstZoneFailure(c), MetaStore::youProfileEraseEpoch(c));
  });
  if (firstZoneFailedAtEraseEpoch_ == eraseEpoch) return false;
  if (!failure.build) return true;
  if (*failure.build != appBuild_) return true;
  if (failure.count < kFirstZoneFailureLimit) return true;
  if (logger_) {
    logger_->fault(LogCategory::You, "first-zone profile repair suspended after " +
                                         std::to_string(failure.count) + " failures on this build");
  }
  return false;
}

bool YouProfileMaintenance::recordFirstZoneFailureLocked(std::string_view description) {
  try {
    const auto [count, eraseEpoch] = timedWrite([&](Connection& c) {
      const std::int64_t stored = MetaStore::setFirstZoneFailure(appBuild_, c);
      return std::make_pair(stored, MetaStore::youProfileEraseEpoch(c));
    });
    firstZoneFailedAtEraseEpoch_ = eraseEpoch;
    if (logger_) {
      logger_->error(LogCategory::You, "first-zone profile repair failed (" + std::to_string(count) +
                                           " on this build): " + std::string(description));
    }
    return true;
  } catch (...) {
    if (logger_) {
      logger_->fault(LogCategory::You, "first-zone profile repair failed (" + std::string(description) +
                                           ") and its failure could not be recorded: " +
                                           youProfileMaintenanceErrorName(std::current_exception()));
    }
    return false;
  }
}

}  // namespace orlune
