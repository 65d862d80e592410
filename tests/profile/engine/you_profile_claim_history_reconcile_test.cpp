#include "profile/engine/you_profile_claim_history_reconcile.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_claim_history_record.h"
#include "profile/source/you_profile_source_dependencies.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

TEST(YouProfileClaimHistoryReconcileTest, TheLaunchRefreshClosesAClaimOfAnOlderFamilyVersion) {
  testing::MigratedTestDatabase database;
  YouProfileClaimHistoryRow stored;
  stored.claimID = "focus.researchToCreation";
  stored.familyVersion = 1;  // the family is at version 2 now
  stored.family = "researchToCreation";
  stored.section = YouProfileSectionID::focus;
  stored.state = YouProfileClaimHistoryRow::State::current;
  stored.heldSince = "2026-01-05";
  stored.heldThrough = "2026-02-01";
  stored.firstWeek = "2026-01-05";
  stored.lastWeek = "2026-01-26";
  stored.weeksHeld = 4;
  stored.claimTemplate = YouProfileClaimTemplate{"researchToCreation", {{"forward", "6"}, {"reverse", "1"}}};
  database.queue().write([&](Connection& c) { YouProfileClaimHistoryRecord::fromRow(stored).save(c); });

  EXPECT_EQ(YouProfileClaimHistoryRecord::refresh("2026-03-04", Calendar::utc(),
                                                  reconcileYouProfileClaimHistory, database.queue()),
            1);
  const YouProfileSourceDependencies dependencies = YouProfileSourceDependencies::standard();
  const auto rows = database.queue().read([&](Connection& c) { return dependencies.loadClaimHistory(c); });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].state, YouProfileClaimHistoryRow::State::closed);
  // A second launch finds nothing to change.
  EXPECT_EQ(YouProfileClaimHistoryRecord::refresh("2026-03-04", Calendar::utc(),
                                                  reconcileYouProfileClaimHistory, database.queue()),
            0);
  EXPECT_TRUE(dependencies.recordingGaps({}).empty());
  EXPECT_TRUE(dependencies.buildToolChanges({}, {}, {}, "2026-03-04", Calendar::utc()).empty());
}

}  // namespace
}  // namespace orlune
