#include <set>
#include <vector>

#include "base/clock.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_maintenance.h"
#include "profile/daily_facts/you_profile_maintenance_write.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {
namespace {

constexpr std::int64_t kRepairRecentCompatibleDays = 371;

std::set<std::string> repairDaySet(Connection& connection, std::string_view sql,
                                   const SqlArguments& arguments) {
  std::set<std::string> days;
  connection.forEach(sql, arguments, [&](const Row& row) { days.insert(row.text("day")); });
  return days;
}

}  // namespace

struct YouProfileMaintenance::RepairItem {
  std::string day;
  bool full = false;
};

struct YouProfileMaintenance::RepairBatch {
  std::size_t next = 0;
  bool stopped = false;
  int fullDays = 0;
};

int YouProfileMaintenance::repair() {
  std::lock_guard lock(mutex_);
  return repairLocked();
}

int YouProfileMaintenance::repairLocked() {
  const std::int64_t nowMs = clock_->nowMs();
  const std::string today = dayKey(nowMs, calendar_);

  struct Start {
    std::optional<std::int64_t> recordSince;
    std::optional<std::string> floorDay;
    std::int64_t eraseEpoch = 0;
  };
  const Start start = database_->read([&](Connection& c) {
    Start s;
    s.recordSince = MetaStore::observationRecordSince(c);
    if (!s.recordSince) return s;
    s.floorDay = MetaStore::rawDetailFloorDay(today, c);
    s.eraseEpoch = MetaStore::youProfileEraseEpoch(c);
    return s;
  });
  if (!start.recordSince) return 0;
  const auto cutoff = repairCutoffDay(*start.recordSince);
  if (!cutoff || !(*cutoff < today)) return 0;

  const auto storedRows = database_->read([&](Connection& c) {
    std::map<std::string, YouProfileDayFactRow> rows;
    c.forEach("SELECT * FROM you_profile_day_facts WHERE day >= ? AND day < ?", sqlArguments(*cutoff, today),
              [&](const Row& row) {
                auto decoded = YouProfileDayFactRow::decode(row);
                rows.emplace(decoded.day, std::move(decoded));
              });
    return rows;
  });
  const auto attributionCurrent = database_->read([&](Connection& c) {
    return repairDaySet(c,
                        "SELECT a.day FROM you_profile_attribution_days a\n"
                        "JOIN you_profile_day_facts f ON f.day = a.day\n"
                        "WHERE a.day >= ? AND a.day < ? AND a.projection_version = ?\n"
                        "  AND a.derivation_version = f.derivation_version\n"
                        "  AND a.schedule_revision IS f.schedule_revision",
                        sqlArguments(*cutoff, today, YouProfileAttribution::kProjectionVersion));
  });
  const auto recentCompatible = database_->read([&](Connection& c) {
    const auto schedule = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, c));
    if (!schedule.evidenceCompatibleRevision) return std::set<std::string>{};
    return repairDaySet(c,
                        "SELECT day FROM you_profile_day_facts\n"
                        "WHERE day < ? AND derivation_version = ? AND schedule_revision = ?\n"
                        "ORDER BY day DESC LIMIT ?",
                        sqlArguments(today, YouProfileDayFactRow::kDerivationVersion,
                                     *schedule.evidenceCompatibleRevision, kRepairRecentCompatibleDays));
  });
  const auto chapterCurrent = database_->read([&](Connection& c) {
    return repairDaySet(c,
                        "SELECT c.day FROM you_profile_chapter_facts c\n"
                        "WHERE c.day >= ? AND c.day < ? AND c.version = ?\n"
                        "  AND NOT (\n"
                        "    EXISTS (\n"
                        "        SELECT 1 FROM you_profile_attributions l\n"
                        "        WHERE l.day = c.day AND l.family = ?)\n"
                        "    AND NOT EXISTS (\n"
                        "        SELECT 1 FROM you_profile_attributions m\n"
                        "        WHERE m.day = c.day AND m.family = ?))",
                        sqlArguments(*cutoff, today, YouProfileChapterFactRow::kVersion, "session_loop",
                                     "session_loop_move"));
  });
  const auto eras = database_->read([](Connection& c) { return CivilTimeEras::load(c); });

  std::vector<RepairItem> items;
  for (std::optional<std::string> day = cutoff; day && *day < today; day = nextDay(*day)) {
    const auto window = CivilTimeEras::window(*day, eras, calendar_);
    if (!window) continue;
    if (window->end > nowMs || window->start < *start.recordSince) continue;
    const bool rawGone = start.floorDay && *day < *start.floorDay;
    const auto stored = storedRows.find(*day);
    const bool hasRow = stored != storedRows.end();
    const bool current =
        hasRow && stored->second.derivationVersion == YouProfileDayFactRow::kDerivationVersion;
    if (!hasRow || (!current && !rawGone) || (current && !chapterCurrent.contains(*day) && !rawGone)) {
      items.push_back({*day, true});
    } else if (recentCompatible.contains(*day) && !attributionCurrent.contains(*day)) {
      items.push_back({*day, false});
    }
  }

  int total = 0;
  std::size_t next = 0;
  while (next < items.size()) {
    if (hooks_.beforeWritingDay) hooks_.beforeWritingDay(items[next].day);
    const RepairBatch batch = writeRepairBatch(items, next, start.eraseEpoch, nowMs);
    if (batch.stopped) return total;
    total += batch.fullDays;
    next = batch.next;
  }
  return total;
}

YouProfileMaintenance::RepairBatch YouProfileMaintenance::writeRepairBatch(
    const std::vector<RepairItem>& items, std::size_t first, std::int64_t eraseEpoch, std::int64_t nowMs) {
  return timedWrite([&](Connection& c) {
    RepairBatch batch;
    if (MetaStore::youProfileEraseEpoch(c) != eraseEpoch) {
      batch.stopped = true;  // the profile was erased meanwhile
      return batch;
    }
    // Read inside the write: the retention purge may have moved it since.
    const auto rawDetailSince = MetaStore::value(MetaKey::youProfileRawDetailSinceDay, c);
    const std::int64_t deadline = clock_->monotonicMs() + transactionBudgetMs_;
    std::size_t i = first;
    while (true) {
      const RepairItem& item = items[i];
      const bool rawAvailable = !rawDetailSince || !(item.day < *rawDetailSince);
      if (item.full || rawAvailable) {
        const auto row = days_->deriveAndSave(c, item.day, nowMs, calendar_);
        if (!rawAvailable) YouProfileAttribution::saveUnavailableDay(row, c, logger_);
        if (item.full) ++batch.fullDays;
      } else if (const auto row = YouProfileDayFactRow::fetch(item.day, c)) {
        // The stored row as it is now: the day may have been derived again
        // since the days were classified.
        YouProfileAttribution::saveUnavailableDay(*row, c, logger_);
      }
      ++i;
      if (i >= items.size() || clock_->monotonicMs() >= deadline) break;
    }
    noteTransactionDays(i - first);
    batch.next = i;
    return batch;
  });
}

}  // namespace orlune
