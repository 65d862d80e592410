#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/day/day_rollup_writer.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// The launch's repairs of `day_rollups`: rows for days recorded before
// rollups existed, and the observed and credited time of rows written before
// those columns existed. Each day (or, for credits, each chunk of 32 days) is
// a write of its own, interleaved with the other writers, so a stop leaves
// the days already written in place. Every database error ends the running
// backfill and reaches the caller.
class DayRollupBackfills {
 public:
  // Called with a day key before that day's write opens, outside any
  // transaction; an exception ends the missing-day backfill.
  using BeforeBackfillingDay = std::function<void(const std::string& day)>;
  // Days done so far and days listed, after each write.
  using Progress = std::function<void(std::size_t done, std::size_t total)>;

  static constexpr std::size_t kCreditChunkDays = 32;

  DayRollupBackfills(DatabaseQueue& database, Calendar calendar, OrluneDayRollupWriter& writer,
                     BeforeBackfillingDay beforeBackfillingDay = {}, Progress progress = {})
      : database_(database),
        calendar_(std::move(calendar)),
        writer_(writer),
        beforeBackfillingDay_(std::move(beforeBackfillingDay)),
        progress_(std::move(progress)) {}

  // Writes the rollups of the days before `beforeDay` that have blocks and no
  // row, then stores the marker "dayRollupBackfill" = "v1". 0 at once when
  // the marker is stored. An erase of the history meanwhile stops it before
  // the next day (marker unset); the result is then the days written so far.
  std::size_t backfillMissingDays(const std::string& beforeDay, std::int64_t nowMs);
  // Rewrites the rows with no observed time of the days since the
  // observation record began; the number of days rewritten.
  std::size_t backfillObservedMs(std::int64_t nowMs);
  // Fills the credit columns of rows that lack them, 32 days per write; the
  // number of rows filled.
  std::size_t backfillCreditedMs();

  // The lists the backfills work through, each read in one read.
  struct MissingDays {
    std::vector<std::string> days;
    std::int64_t eraseEpoch = 0;
  };
  MissingDays missingRollupDays(const std::string& beforeDay);
  std::vector<std::string> observedBackfillDays(std::int64_t nowMs);
  std::vector<std::string> creditedBackfillDays();

 private:
  bool backfillMissingDay(const std::string& day, std::int64_t eraseEpoch, std::int64_t nowMs);
  bool backfillObservedDay(const std::string& day, std::int64_t nowMs);
  std::size_t backfillCreditedChunk(const std::vector<std::string>& days);
  void markBackfillDone(std::int64_t eraseEpoch);
  void reportProgress(std::size_t done, std::size_t total) const {
    if (progress_) progress_(done, total);
  }

  DatabaseQueue& database_;
  Calendar calendar_;
  OrluneDayRollupWriter& writer_;
  BeforeBackfillingDay beforeBackfillingDay_;
  Progress progress_;
};

}  // namespace orlune
