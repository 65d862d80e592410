#include "model/day/day_rollup_backfills.h"

#include <algorithm>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/day/day_block_reads.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

constexpr std::string_view kRollupBackfillDone = "v1";

}  // namespace

DayRollupBackfills::MissingDays DayRollupBackfills::missingRollupDays(const std::string& beforeDay) {
  return database_.read([&](Connection& connection) {
    MissingDays out;
    out.days = connection.fetchAll<std::string>(
        "SELECT DISTINCT day FROM blocks\nWHERE day < ? AND day NOT IN (SELECT day FROM day_rollups)\nORDER "
        "BY day ASC",
        sqlArguments(beforeDay), [](const Row& row) { return row.text("day"); });
    out.eraseEpoch = MetaStore::youProfileEraseEpoch(connection);
    return out;
  });
}

std::size_t DayRollupBackfills::backfillMissingDays(const std::string& beforeDay, std::int64_t nowMs) {
  const auto marker = database_.read(
      [](Connection& connection) { return MetaStore::value(MetaStore::Key::dayRollupBackfill, connection); });
  if (marker == kRollupBackfillDone) return 0;

  const MissingDays missing = missingRollupDays(beforeDay);
  std::size_t written = 0;
  for (const auto& day : missing.days) {
    if (beforeBackfillingDay_) beforeBackfillingDay_(day);
    if (!backfillMissingDay(day, missing.eraseEpoch, nowMs)) return written;  // erased meanwhile
    ++written;
    reportProgress(written, missing.days.size());
  }
  markBackfillDone(missing.eraseEpoch);
  return missing.days.size();
}

bool DayRollupBackfills::backfillMissingDay(const std::string& day, std::int64_t eraseEpoch,
                                            std::int64_t nowMs) {
  return database_.write([&](Connection& connection) {
    if (MetaStore::youProfileEraseEpoch(connection) != eraseEpoch) return false;
    const auto blocks = DayBlockReads::fetchDay(connection, day);
    if (writer_.writeRollup(connection, day, blocks, nowMs, calendar_, nullptr)) {
      bumpCraftEvidenceRevision(connection, nowMs);
    }
    return true;
  });
}

void DayRollupBackfills::markBackfillDone(std::int64_t eraseEpoch) {
  database_.write([&](Connection& connection) {
    if (MetaStore::youProfileEraseEpoch(connection) != eraseEpoch) return;
    MetaStore::setValue(MetaStore::Key::dayRollupBackfill, std::string(kRollupBackfillDone), connection);
  });
}

std::vector<std::string> DayRollupBackfills::observedBackfillDays(std::int64_t nowMs) {
  return database_.read([&](Connection& connection) {
    std::vector<std::string> out;
    const auto recordSince = MetaStore::observationRecordSince(connection);
    if (!recordSince) return out;
    const auto candidates = connection.fetchAll<std::string>(
        "SELECT day FROM day_rollups\nWHERE observed_ms IS NULL AND day >= ?\n"
        "  AND EXISTS(SELECT 1 FROM blocks WHERE blocks.day = day_rollups.day)\nORDER BY day ASC",
        sqlArguments(dayKey(*recordSince, calendar_)), [](const Row& row) { return row.text("day"); });
    for (const auto& day : candidates) {
      const auto start = dayStartMs(day, calendar_);
      if (start && *start >= *recordSince && *start < nowMs) out.push_back(day);
    }
    return out;
  });
}

std::size_t DayRollupBackfills::backfillObservedMs(std::int64_t nowMs) {
  const auto days = observedBackfillDays(nowMs);
  std::size_t rewritten = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (backfillObservedDay(days[i], nowMs)) ++rewritten;
    reportProgress(i + 1, days.size());
  }
  return rewritten;
}

bool DayRollupBackfills::backfillObservedDay(const std::string& day, std::int64_t nowMs) {
  return database_.write([&](Connection& connection) {
    const auto stored = DayRollupRow::fetchDay(connection, day);
    if (!stored || stored->observedMs) return false;
    if (!connection.queryInt64("SELECT EXISTS(SELECT 1 FROM day_rollups WHERE day = ?)", sqlArguments(day))
             .value_or(0)) {
      return false;
    }
    if (!DayBlockReads::existsOnDay(connection, day)) return false;
    const auto blocks = DayBlockReads::fetchDay(connection, day);
    if (writer_.writeRollup(connection, day, blocks, nowMs, calendar_, nullptr)) {
      bumpCraftEvidenceRevision(connection, nowMs);
    }
    return true;
  });
}

std::vector<std::string> DayRollupBackfills::creditedBackfillDays() {
  return database_.read([](Connection& connection) {
    return connection.fetchAll<std::string>(
        "SELECT day FROM day_rollups\nWHERE (credited_ms IS NULL OR uncredited_ms IS NULL)\n"
        "  AND EXISTS(SELECT 1 FROM blocks WHERE blocks.day = day_rollups.day)\nORDER BY day ASC",
        {}, [](const Row& row) { return row.text("day"); });
  });
}

std::size_t DayRollupBackfills::backfillCreditedMs() {
  const auto days = creditedBackfillDays();
  std::size_t filled = 0;
  for (std::size_t first = 0; first < days.size(); first += kCreditChunkDays) {
    const std::size_t last = std::min(days.size(), first + kCreditChunkDays);
    filled += backfillCreditedChunk(std::vector<std::string>(
        days.begin() + static_cast<std::ptrdiff_t>(first), days.begin() + static_cast<std::ptrdiff_t>(last)));
    reportProgress(last, days.size());
  }
  return filled;
}

std::size_t DayRollupBackfills::backfillCreditedChunk(const std::vector<std::string>& days) {
  return database_.write([&](Connection& connection) {
    const auto ownership = writer_.streams().load(connection);
    std::size_t filled = 0;
    for (const auto& day : days) {
      const auto stored = DayRollupRow::fetchDay(connection, day);
      if (!stored || (stored->creditedMs && stored->uncreditedMs)) continue;
      if (writer_.fillCreditedMs(connection, day, *ownership)) ++filled;
    }
    return filled;
  });
}

}  // namespace orlune
