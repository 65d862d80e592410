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
        "EXPLAIN QUERY PLAN SELECT DISTINCT app_name, bundle_id FROM blocks INDEXED BY idx_blocks_refile "
        "WHERE category = 'Other' AND site_domain IS NULL",
        {}, [&](const Row& row) { plan += row.text("detail") + "\n"; });
  });
  EXPECT_NE(plan.find("idx_blocks_refile"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN blocks\n"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;  // read in order, covered
}

// The index is the largest of blocks when it holds every block without a
// site: it must hold only the "Other" ones the refile asks for, also in a
// file that had the wide index.
TEST(RefileIndex, HoldsOnlyTheOtherBlocksWithoutASite) {
  MigrationFixture db;
  db.migrate("v64-blocks-refile-index");
  db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES "
      "(1000, 2000, 'Editor', 'org.example.editor', 'Work', 'app', '2024-06-10'), "
      "(2000, 3000, 'Tool', 'org.example.tool', 'Other', 'app', '2024-06-10')");
  db.migrate();
  db.queue().read([&](Connection& c) {
    EXPECT_EQ(c.queryText("SELECT sql FROM sqlite_master WHERE name = 'idx_blocks_refile'"),
              "CREATE INDEX idx_blocks_refile ON blocks(app_name, bundle_id) "
              "WHERE category = 'Other' AND site_domain IS NULL");
    // Only the one "Other" block is in the index.
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM blocks INDEXED BY idx_blocks_refile "
                           "WHERE category = 'Other' AND site_domain IS NULL"),
              1);
    EXPECT_EQ(c.queryText("PRAGMA integrity_check"), "ok");
  });
}

}  // namespace
}  // namespace orlune::testing
