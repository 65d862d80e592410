#include "database/learned_title_suffix_refresh.h"

#include <vector>

#include "database/sql/database_queue.h"
#include "things/title_suffix_learner.h"

namespace orlune {

void refreshLearnedTitleSuffixes(DatabaseQueue& database, std::int64_t nowMs) {
  const std::int64_t since = nowMs - kLearnedSuffixWindowMs;
  auto rows = database.read([&](Connection& c) {
    return c.fetchAll<RecordedWindowTitle>(kRecentWindowTitlesSql, sqlArguments(since), [](const Row& row) {
      return RecordedWindowTitle{row.optionalText("bundle_id"), row.optionalText("window_title")};
    });
  });
  const auto learned = learnTitleSuffixes(rows);
  database.write([&](Connection& c) {
    c.run(kDeleteLearnedTitleSuffixesSql);
    for (const auto& entry : learned) {
      c.run(kInsertLearnedTitleSuffixSql, sqlArguments(entry.bundleID, entry.suffix, nowMs));
    }
  });
}

}  // namespace orlune
