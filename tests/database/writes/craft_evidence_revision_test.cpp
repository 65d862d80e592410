#include "database/writes/craft_evidence_revision.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "test_database.h"

namespace orlune::testing {
namespace {

TEST(CraftEvidenceRevisionTest, BumpsRaiseTheRevisionAndStampTheInstant) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    EXPECT_EQ(craftEvidenceRevision(c), 0);
    EXPECT_EQ(bumpCraftEvidenceRevision(c, 1'000), 1);
  });
  EXPECT_EQ(db.count("SELECT updated_at FROM craft_evidence_state"), 1'000);
  db.queue().write([](Connection& c) {
    bumpCraftEvidenceRevision(c, 2'000);
    EXPECT_EQ(bumpCraftEvidenceRevision(c, 3'000), 3);
  });
  EXPECT_EQ(db.count("SELECT updated_at FROM craft_evidence_state"), 3'000);
  db.execute("DELETE FROM craft_evidence_state");
  db.queue().write([](Connection& c) {
    EXPECT_EQ(bumpCraftEvidenceRevision(c, 4'000), 0);
    EXPECT_EQ(craftEvidenceRevision(c), 0);
  });
}

TEST(CraftEvidenceRevisionTest, GuardRefusesWhileACleanupHoldsTheLifecycle) {
  TestDatabase db;
  auto guard = [&]() -> std::optional<CraftPersistenceError> {
    try {
      db.queue().write([](Connection& c) { CraftLifecycleGuard::requireOpen(c); });
      return std::nullopt;
    } catch (const CraftPersistenceFailure& e) {
      return e.error();
    }
  };
  EXPECT_EQ(guard(), std::nullopt);
  db.execute("UPDATE craft_lifecycle_state SET cleanup_state = 'quiescing'");
  EXPECT_EQ(guard(), CraftPersistenceError::cleanupInProgress);
  db.execute("UPDATE craft_lifecycle_state SET cleanup_state = 'open'");
  EXPECT_EQ(guard(), std::nullopt);
  db.execute("DELETE FROM craft_lifecycle_state");
  EXPECT_EQ(guard(), CraftPersistenceError::cleanupInProgress);
}

}  // namespace
}  // namespace orlune::testing
