#include "database/learned_title_suffix_refresh.h"

#include <vector>

#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "things/title_suffix_learner.h"

namespace orlune {

namespace {

std::vector<RecordedWindowTitle> learnedSuffixRecentTitles(Connection& c, std::int64_t nowMs) {
  const std::int64_t since = nowMs - kLearnedSuffixWindowMs;
  return c.fetchAll<RecordedWindowTitle>(kRecentWindowTitlesSql, sqlArguments(since), [](const Row& row) {
    return RecordedWindowTitle{row.optionalText("bundle_id"), row.optionalText("window_title")};
  });
}

void rewriteLearnedSuffixes(DatabaseQueue& writer, const std::vector<RecordedWindowTitle>& rows,
                            std::int64_t nowMs) {
  const auto learned = learnTitleSuffixes(rows);
  writer.write([&](Connection& c) {
    c.run(kDeleteLearnedTitleSuffixesSql);
    for (const auto& entry : learned) {
      c.run(kInsertLearnedTitleSuffixSql, sqlArguments(entry.bundleID, entry.suffix, nowMs));
    }
  });
}

}  // namespace

void refreshLearnedTitleSuffixes(DatabaseQueue& database, std::int64_t nowMs) {
  const auto rows = database.read([&](Connection& c) { return learnedSuffixRecentTitles(c, nowMs); });
  rewriteLearnedSuffixes(database, rows, nowMs);
}

void refreshLearnedTitleSuffixes(ReadConnectionPool& readers, DatabaseQueue& writer, std::int64_t nowMs) {
  const auto rows = readers.read([&](Connection& c) { return learnedSuffixRecentTitles(c, nowMs); });
  rewriteLearnedSuffixes(writer, rows, nowMs);
}

}  // namespace orlune
