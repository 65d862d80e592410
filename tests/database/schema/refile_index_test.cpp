#include <gtest/gtest.h>

#include <string>

#include "database/sql/connection.h"
#include "migration_fixture.h"

namespace orlune::testing {
namespace {

// The refile at every open looks only at "Other" blocks without a site; on a
// consistent database that must not read the whole history.
TEST(RefileIndex, TheRefileCandidatesAreFoundThroughTheIndex) {
  MigrationFixture db;
  db.migrate();
  std::string plan;
  db.queue().read([&](Connection& c) {
    c.forEach(
        "EXPLAIN QUERY PLAN SELECT DISTINCT app_name, bundle_id FROM blocks "
        "WHERE category = ? AND site_domain IS NULL",
        sqlArguments("Other"), [&](const Row& row) { plan += row.text("detail") + "\n"; });
  });
  EXPECT_NE(plan.find("idx_blocks_refile"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN blocks\n"), std::string::npos) << plan;
}

}  // namespace
}  // namespace orlune::testing
