#include "database/upkeep/upkeep_fakes.h"

#include "database/sql/connection.h"

namespace orlune::testing {

void RecordingRollupWriter::updateCreditedMs(Connection& connection, const std::string& day,
                                             const StreamOwnership&) {
  calls.push_back("credit " + day);
  // A write of its own, so that the test sees it survive or roll back.
  connection.run("UPDATE day_rollups SET credited_ms = 1, uncredited_ms = 2 WHERE day = ?",
                 sqlArguments(day));
}

std::set<std::int64_t> FakeStreamModel::thingsWithEvidenceBefore(std::int64_t instantMs,
                                                                 Connection& connection) {
  calls.push_back("evidence before " + std::to_string(instantMs));
  std::set<std::int64_t> things;
  connection.forEach(
      "SELECT DISTINCT thing_id FROM stream_membership_evidence WHERE interval_start IS NOT NULL "
      "AND interval_start < ?",
      sqlArguments(instantMs), [&](const Row& row) { things.insert(row.int64("thing_id")); });
  return things;
}

}  // namespace orlune::testing
