// The finalisation of past days: rollup, hold attainment, attainment seeds,
// the planner's evidence revision, the final summary row and the logout event.

#include <algorithm>

#include "base/clock.h"
#include "base/main_executor.h"
#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/queries/day_queries.h"
#include "database/records/record_columns.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"
#include "database/writes/day_event_writes.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_planning_records.h"
#include "model/day/day_summary_invalidation.h"
#include "model/day/day_summary_service.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

enum class FinalizeRecordsOutcome { written, erased };

// The day's last activity: the later of its last block end and its last
// break end; 0 when it has neither.
std::int64_t finalizationLogoutInstant(const std::vector<Block>& blocks,
                                       const std::vector<DayEvent>& events) {
  std::int64_t latest = 0;
  for (const auto& block : blocks) latest = std::max(latest, block.end);
  for (const auto& event : events) {
    if (event.kind == DayEvent::Kind::break_) latest = std::max(latest, event.end);
  }
  return latest;
}

}  // namespace

void DaySummaryService::finalizePendingDays(std::function<void()> done) {
  if (!done) done = [] {};
  const auto today = todayKey();
  DatabaseQueue* database = deps_.database;
  if (deps_.runInBackground && deps_.mainExecutor) {
    std::weak_ptr<bool> alive = alive_;
    MainExecutor* main = deps_.mainExecutor;
    deps_.runInBackground([this, alive, database, main, today, done = std::move(done)]() mutable {
      std::optional<std::vector<std::string>> days;
      try {
        days = database->read([&](Connection& c) { return pendingSummaryDays(c, today); });
      } catch (const std::exception&) {
      }
      main->post([this, alive, days = std::move(days), done = std::move(done)]() mutable {
        if (alive.expired() || !days) return done();
        finalizeFound(std::move(*days), std::move(done));
      });
    });
    return;
  }
  std::vector<std::string> days;
  try {
    days = database->read([&](Connection& c) { return pendingSummaryDays(c, today); });
  } catch (const std::exception&) {
    return done();
  }
  finalizeFound(std::move(days), std::move(done));
}

void DaySummaryService::finalizeFound(std::vector<std::string> days, std::function<void()> done) {
  if (openBlock_) {
    const auto openDay = dayKey(openBlock_->start, deps_.calendar);
    std::erase(days, openDay);
  }
  if (days.empty()) return done();
  finalizeNext(std::make_shared<std::vector<std::string>>(std::move(days)), 0, std::move(done));
}

void DaySummaryService::finalizeNext(std::shared_ptr<std::vector<std::string>> days, std::size_t index,
                                     std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  if (index == days->size()) {
    const auto latest = *std::max_element(days->begin(), days->end());
    if (!deps_.postDailyRecap) return done();
    return deps_.postDailyRecap(latest, nowMs(), deps_.calendar, std::move(done));
  }
  finalizeDay((*days)[index], [this, alive, days, index, done = std::move(done)]() mutable {
    if (alive.expired()) return done();
    auto next = [this, alive, days, index, done = std::move(done)]() mutable {
      if (alive.expired()) return done();
      finalizeNext(days, index + 1, std::move(done));
    };
    if (!deps_.runAfter) return next();
    deps_.runAfter(kPauseBetweenDays, std::move(next));
  });
}

void DaySummaryService::finalizeDay(const std::string& day, std::function<void()> done) {
  std::int64_t epoch = 0;
  try {
    epoch = deps_.database->read([](Connection& c) { return MetaStore::youProfileEraseEpoch(c); });
  } catch (const std::exception&) {
    return done();  // left pending
  }
  std::vector<Block> blocks;
  try {
    blocks = DayBlockReads::readDay(day, *deps_.database);
  } catch (const std::exception&) {
    blocks.clear();
  }
  if (blocks.empty()) {
    finalizeAttainmentSeeds(day);
    return done();
  }
  const auto rollup = rollupOf(day, blocks);
  const std::int64_t recordsNowMs = nowMs();
  if (deps_.beforeFinalizationWrite) deps_.beforeFinalizationWrite(day);
  FinalizeRecordsOutcome outcome = FinalizeRecordsOutcome::erased;
  try {
    outcome = deps_.database->write([&](Connection& c) {  // finalizeDayRecords
      if (MetaStore::youProfileEraseEpoch(c) != epoch) return FinalizeRecordsOutcome::erased;
      const bool rollupChanged = deps_.derivedDays->writeRollup(c, day, blocks, recordsNowMs, deps_.calendar);
      bool attainmentChanged = false;
      std::int64_t seeds = 0;
      if (deps_.planning) {
        attainmentChanged = deps_.planning->updateHoldAttainment(day, blocks, recordsNowMs, c);
        seeds = deps_.planning->finalizeAttainmentSeeds(day, blocks, recordsNowMs, c);
      }
      if (rollupChanged || attainmentChanged || seeds >= 1) bumpCraftEvidenceRevision(c, recordsNowMs);
      if (attainmentChanged || seeds >= 1) {
        invalidateDerivedDaysAndSummaries(c, {day}, recordsNowMs, deps_.calendar, *deps_.derivedDays);
      }
      return FinalizeRecordsOutcome::written;
    });
  } catch (const std::exception& error) {
    logError("day rollup write failed, day left unfinalized: " + errorTypeName(error));
    return done();
  }
  if (outcome == FinalizeRecordsOutcome::erased) return done();
  std::weak_ptr<bool> alive = alive_;
  render(rollup, false, [this, alive, day, blocks, epoch, done = std::move(done)](SummarySegments segments) {
    if (alive.expired()) return done();
    writeFinalRow(day, blocks, epoch, segments);
    done();
  });
}

void DaySummaryService::writeFinalRow(const std::string& day, const std::vector<Block>& blocks,
                                      std::int64_t epoch, const SummarySegments& segments) {
  const DaySummaryRow row{day,     "past", "template", std::nullopt, encodeSummarySegments(segments),
                          "final", nowMs()};
  try {
    deps_.database->write([&](Connection& c) {  // finalRowWrite
      if (MetaStore::youProfileEraseEpoch(c) != epoch) return;
      saveRecord(c, DaySummaryRow::databaseTableName, row.encode(), {"day"});
      const auto latest = finalizationLogoutInstant(blocks, DayEventQueries::fetchDay(c, day));
      if (latest > 0) DayEventWrites::replaceLogout(c, day, latest);
    });
  } catch (const std::exception&) {
    // Rolled back; the day stays pending and the next run finalises it.
  }
}

std::int64_t DaySummaryService::finalizeAttainmentSeeds(const std::string& day) {
  std::vector<Block> blocks;
  try {
    blocks = DayBlockReads::readDay(day, *deps_.database);
  } catch (const std::exception&) {
    blocks.clear();
  }
  return finalizeAttainmentSeeds(day, blocks);
}

std::int64_t DaySummaryService::finalizeAttainmentSeeds(const std::string& day,
                                                        const std::vector<Block>& blocks) {
  if (!deps_.planning) return 0;
  const std::int64_t seedsNowMs = nowMs();
  try {
    return deps_.database->write([&](Connection& c) {  // finalizeSeedsRecords
      const auto seeds = deps_.planning->finalizeAttainmentSeeds(day, blocks, seedsNowMs, c);
      if (seeds >= 1) bumpCraftEvidenceRevision(c, seedsNowMs);
      return seeds;
    });
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace orlune
