#include "model/taskgroups/snapshot_task_group_owners.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"
#include "model/taskgroups/task_group_rederivation.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

TEST(SnapshotTaskGroupOwnersTest, ObservationsAndTheSchedulerStepUseTheStreamSnapshot) {
  testing::MigratedTestDatabase db;
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'file:/w/a.md', 'A', 'document');"
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'x', 'X', 0, 0);"
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 1, "
      "'anchor', "
      "0);"
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, activity_type, "
      "day, "
      "thing_id) VALUES (1741078800000, 1741080000000, 'Editor', 'com.example.editor', 'design notes', "
      "'Development', 'other', '2025-03-04', 1);");
  const auto owners = db.queue().read([](Connection& c) { return snapshotTaskGroupStreamOwnersLoader()(c); });
  const auto observations = db.queue().read(
      [&](Connection& c) { return TaskGroupRederivation::readObservations("2025-03-04", c, *owners); });
  ASSERT_EQ(observations.size(), 1u);
  EXPECT_EQ(observations[0].resolvedStreamID, 7);

  const auto snapshot = db.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  TaskGroupSchedulerStep step;
  db.queue().write([&](Connection& c) { step.rederiveDays({"2025-03-04"}, snapshot, 1741100000000, c); });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership"), 1);
}

}  // namespace
}  // namespace orlune
