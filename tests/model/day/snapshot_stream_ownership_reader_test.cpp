#include "model/day/snapshot_stream_ownership_reader.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "fake_stream_ownership.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

TEST(SnapshotStreamOwnershipReaderTest, AnswersFromTheStoredMembershipsAndTheirTransitions) {
  testing::MigratedTestDatabase db;
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'a', 'A', 'document'), (2, 'b', 'B', "
      "'document'), (3, 'c', 'C', 'document');"
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'x', 'X', 0, 0), "
      "(8, 'y', 'Y', 0, 0);"
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 1, "
      "'anchor', "
      "0), (8, 2, 'anchor', 0), (7, 3, 'anchor', 0);");
  const SnapshotStreamOwnershipReader reader;
  const auto ownership = db.queue().read([&](Connection& c) { return reader.load(c); });
  EXPECT_EQ(reader.owner(*ownership, 1, 0, 10), 7);
  EXPECT_EQ(reader.owner(*ownership, 9, 0, 10), std::nullopt);
  EXPECT_EQ(reader.owner(testing::FakeOwnership{}.own(1, 7), 1, 0, 10), std::nullopt);  // not a snapshot

  const auto block = [](std::int64_t id, std::int64_t thing, std::int64_t start, const char* bundle) {
    Block b;
    b.id = id;
    b.thingID = thing;
    b.start = start;
    b.end = start + 10;
    b.bundleID = bundle;
    return b;
  };
  const auto transitions = reader.transitions(
      {block(3, 3, 40, "b.code"), block(1, 1, 0, "b.code"), block(2, 2, 20, "b.web")}, *ownership);
  EXPECT_EQ(transitions, (std::vector<StreamTransition>{{StreamTransition::Kind::streamSwitch, 20},
                                                        {StreamTransition::Kind::streamSwitch, 40}}));
}

}  // namespace
}  // namespace orlune
