#include "model/streams/stream_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

void addEdit(StreamsTestDatabase& db, std::int64_t streamID, std::string_view anchor, StreamEditKind kind,
             std::optional<std::string> counterpart, std::int64_t createdTs,
             std::optional<std::string> previous = std::nullopt,
             std::optional<std::string> next = std::nullopt) {
  db.queue().write([&](Connection& c) {
    StreamEdit::insert(c, streamID, anchor, kind, previous, next, counterpart, createdTs);
  });
}

std::optional<std::int64_t> currentStream(StreamsTestDatabase& db, std::string_view anchor) {
  return db.queue().read([&](Connection& c) { return StreamEdit::currentStreamID(anchor, c); });
}

TEST(StreamEditKindText, RawValuesRoundTrip) {
  for (auto kind : {StreamEditKind::rename, StreamEditKind::summary, StreamEditKind::merge,
                    StreamEditKind::split, StreamEditKind::dormant, StreamEditKind::revived,
                    StreamEditKind::removeItem, StreamEditKind::restoreItem}) {
    EXPECT_EQ(streamEditKindFromRawValue(streamEditKindRawValue(kind)), kind);
  }
  EXPECT_EQ(streamEditKindRawValue(StreamEditKind::removeItem), "removeItem");
  EXPECT_EQ(streamEditKindFromRawValue("Rename"), std::nullopt);
  EXPECT_EQ(streamEditKindFromRawValue("unmerge"), std::nullopt);
}

TEST(StreamEditRows, InsertThenDecodeKeepsEveryFieldAndSkipsUnknownKinds) {
  StreamsTestDatabase db;
  addEdit(db, 4, "repo-a", StreamEditKind::rename, std::nullopt, 10, "Old", "New");
  addEdit(db, 4, "repo-a", StreamEditKind::revived, std::nullopt, 11);
  db.execute(
      "INSERT INTO stream_edits (stream_id, anchor_key, kind, created_ts) VALUES (4, 'repo-a', 'unmerge', "
      "12);"
      "INSERT INTO stream_edits (stream_id, anchor_key, kind, created_ts) VALUES ('x', 'repo-a', 'dormant', "
      "13);");
  const auto edits = db.queue().read(
      [](Connection& c) { return StreamEdit::decodeRows(c, "SELECT * FROM stream_edits ORDER BY id"); });
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0], (StreamEdit{1, 4, "repo-a", StreamEditKind::rename, "Old", "New", std::nullopt, 10}));
  EXPECT_EQ(edits[1], (StreamEdit{2, 4, "repo-a", StreamEditKind::revived, std::nullopt, std::nullopt,
                                  std::nullopt, 11}));
}

TEST(StreamEditRows, MergeAndSplitQueryNeedsACounterpartAndOrdersByTimeThenID) {
  StreamsTestDatabase db;
  addEdit(db, 1, "b", StreamEditKind::merge, "a", 20);
  addEdit(db, 1, "b", StreamEditKind::split, "a", 30);
  addEdit(db, 1, "b", StreamEditKind::merge, std::nullopt, 5);  // no counterpart: in no history
  addEdit(db, 1, "b", StreamEditKind::rename, "a", 1);          // other kinds never count
  addEdit(db, 2, "c", StreamEditKind::merge, "d", 20);          // same time, later id
  const auto rows = db.queue().read([](Connection& c) { return StreamEdit::fetchMergesAndSplits(c); });
  std::vector<std::int64_t> ids;
  for (const auto& row : rows) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 5, 2}));
}

TEST(CurrentStreamID, FollowsMergeChainsAndStopsOnCycles) {
  StreamsTestDatabase db;
  const auto c = db.addStream("c", "C");
  const auto own = db.addStream("own", "Own");
  addEdit(db, 10, "b", StreamEditKind::merge, "a", 1);  // a into b
  addEdit(db, c, "c", StreamEditKind::merge, "b", 2);   // b into c
  addEdit(db, own, "own", StreamEditKind::merge, "x", 3);
  addEdit(db, 12, "y", StreamEditKind::merge, "x", 4);  // x into y later: the latest row decides
  addEdit(db, 13, "q", StreamEditKind::merge, "p", 5);  // p into q, q into p: a cycle
  addEdit(db, 14, "p", StreamEditKind::merge, "q", 6);
  addEdit(db, 15, "s", StreamEditKind::split, "r", 7);  // splits are never followed
  addEdit(db, 16, "self", StreamEditKind::merge, "self", 8);

  EXPECT_EQ(currentStream(db, "own"), own);
  EXPECT_EQ(currentStream(db, "a"), c);
  EXPECT_EQ(currentStream(db, "b"), c);
  EXPECT_EQ(currentStream(db, "x"), std::nullopt);  // y has no stream and was never absorbed
  db.addStream("y", "Y");
  EXPECT_EQ(currentStream(db, "x"), db.count("SELECT id FROM streams WHERE anchor_key = 'y'"));
  EXPECT_EQ(currentStream(db, "p"), std::nullopt);
  EXPECT_EQ(currentStream(db, "q"), std::nullopt);
  EXPECT_EQ(currentStream(db, "r"), std::nullopt);
  EXPECT_EQ(currentStream(db, "self"), std::nullopt);
  EXPECT_EQ(currentStream(db, "unknown"), std::nullopt);
}

TEST(CurrentStreamID, ARemergeAfterAnUndoFollowsTheLatestMergeRow) {
  StreamsTestDatabase db;
  const auto first = db.addStream("first", "First");
  const auto second = db.addStream("second", "Second");
  addEdit(db, first, "first", StreamEditKind::merge, "gone", 1);
  addEdit(db, first, "first", StreamEditKind::split, "gone", 2);
  addEdit(db, second, "second", StreamEditKind::merge, "gone", 3);
  EXPECT_EQ(currentStream(db, "gone"), second);
}

}  // namespace
}  // namespace orlune
