#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "model/streams/pin.h"
#include "model/streams/streams_error.h"
#include "model/streams/unlink_constraint.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

std::vector<Pin> fetchPins(StreamsTestDatabase& db) {
  return db.queue().read([](Connection& c) { return Pin::fetchAll(c); });
}

std::vector<std::int64_t> pinIDs(const std::vector<Pin>& pins) {
  std::vector<std::int64_t> ids;
  for (const auto& pin : pins) ids.push_back(pin.id);
  return ids;
}

TEST(PinKindText, RawValuesRoundTripAndOtherTextIsNoKind) {
  for (PinKind kind :
       {PinKind::rename, PinKind::merge, PinKind::split, PinKind::summary, PinKind::designation,
        PinKind::deepWorkGoal, PinKind::meetingCapGoal, PinKind::holdOverride, PinKind::unlink}) {
    EXPECT_EQ(pinKindFromRawValue(pinKindRawValue(kind)), kind);
  }
  EXPECT_EQ(pinKindRawValue(PinKind::deepWorkGoal), "deepWorkGoal");
  for (const char* other : {"Merge", "MERGE", "deepworkgoal", "", " merge", "revived"}) {
    EXPECT_EQ(pinKindFromRawValue(other), std::nullopt) << other;
  }
}

TEST(PinPayloadText, DecodesObjectsOfStringsAndEverythingElseAsEmpty) {
  EXPECT_EQ(decodePinPayload(R"({"name":"Launch","into":"repo-1"})"),
            (PinPayload{{"name", "Launch"}, {"into", "repo-1"}}));
  EXPECT_EQ(decodePinPayload(R"({"a":"x\/y"})"), (PinPayload{{"a", "x/y"}}));
  for (const char* text :
       {"[]", "not json", "", "{", R"({"a":1})", R"({"a":"x","b":null})", R"("text")", "3"}) {
    EXPECT_EQ(decodePinPayload(text), PinPayload{}) << text;
  }
}

TEST(PinPayloadText, EncodesSortedCompactWithEscapedSlashesAndRefusesInvalidUtf8) {
  EXPECT_EQ(encodePinPayload({{"thing", "file:/a/b"}, {"anchor", "x"}}),
            R"({"anchor":"x","thing":"file:\/a\/b"})");
  EXPECT_EQ(encodePinPayload({}), "{}");
  try {
    encodePinPayload({{"name", std::string("bad\xc3")}});
    FAIL() << "expected a refusal";
  } catch (const StreamsFailure& failure) {
    EXPECT_EQ(failure.error(), StreamsError::payloadNotUtf8);
  }
}

TEST(PinFetchAll, OrdersByCreationAndSkipsUnreadableRowsAndUnknownKinds) {
  StreamsTestDatabase db;
  db.relaxPinsTable();
  db.addPinRow("rename", 7, R"({"name":"B"})", 200);            // 1
  db.addPinRow("merge", std::nullopt, R"({"into":"a"})", 100);  // 2
  db.addPinRow("Merge", std::nullopt, R"({"into":"a"})", 50);   // 3: kind differs in case
  db.addPinRow(std::nullopt, std::nullopt, "{}", 10);           // 4: NULL kind
  db.addPinRow("summary", 7, std::nullopt, 10);                 // 5: NULL payload
  db.addPinRow("summary", 7, "{}", std::nullopt);               // 6: NULL created_ts
  db.addPinRow("unlink", std::nullopt, "[]", 300);              // 7: undecodable payload, still returned
  db.addPinRow("split", std::nullopt, R"({"left":"a"})", 100);  // 8: ties with 2, later id
  db.execute(
      "INSERT INTO pins (kind, payload, created_ts) VALUES ('summary', '{}', 'soon')");  // 9: text time

  const auto pins = fetchPins(db);
  EXPECT_EQ(pinIDs(pins), (std::vector<std::int64_t>{2, 8, 1, 7}));
  EXPECT_EQ(pins[2], (Pin{1, PinKind::rename, 7, {{"name", "B"}}, 200}));
  EXPECT_EQ(pins[0].streamID, std::nullopt);
  EXPECT_EQ(pins[3].payload, PinPayload{});
}

TEST(PinFetchOfKind, IsFetchAllOfThatKindInTheSameOrder) {
  StreamsTestDatabase db;
  db.relaxPinsTable();
  db.addPinRow("merge", std::nullopt, R"({"into":"b"})", 300);   // 1
  db.addPinRow("unlink", std::nullopt, R"({"thing":"1"})", 50);  // 2
  db.addPinRow("merge", std::nullopt, R"({"into":"a"})", 100);   // 3
  db.addPinRow("Merge", std::nullopt, R"({"into":"c"})", 10);    // 4: kind differs in case
  db.addPinRow("merge", std::nullopt, std::nullopt, 20);         // 5: NULL payload
  db.addPinRow("merge", std::nullopt, "[]", 100);                // 6: ties with 3, undecodable payload
  db.addPinRow("split", std::nullopt, R"({"left":"a"})", 5);     // 7

  const auto all = fetchPins(db);
  for (const PinKind kind : {PinKind::merge, PinKind::unlink, PinKind::split, PinKind::rename}) {
    std::vector<Pin> expected;
    for (const auto& pin : all)
      if (pin.kind == kind) expected.push_back(pin);
    EXPECT_EQ(db.queue().read([&](Connection& c) { return Pin::fetchOfKind(kind, c); }), expected)
        << pinKindRawValue(kind);
  }
  EXPECT_EQ(pinIDs(db.queue().read([](Connection& c) { return Pin::fetchOfKind(PinKind::merge, c); })),
            (std::vector<std::int64_t>{3, 6, 1}));
}

TEST(PinInsert, StoresTheRowAndAppliesStreamDecisionsToTheirStream) {
  StreamsTestDatabase db;
  const auto stream = db.addStream("repo-orlune", "Orlune");
  db.queue().write([&](Connection& c) {
    Pin::insert(PinKind::rename, stream, {{"name", "Launch"}}, 10, c);
    EXPECT_EQ(c.lastInsertRowId(), 1);
    Pin::insert(PinKind::designation, stream, {{"designation", "personal"}}, 11, c);
    Pin::insert(PinKind::summary, stream, {{"text", "Ship it"}}, 12, c);
  });
  EXPECT_EQ(
      db.text("SELECT name || '|' || named_by || '|' || designation || '|' || summary_override FROM streams"),
      "Launch|user|personal|Ship it");
  EXPECT_EQ(db.text("SELECT payload FROM pins WHERE id = 1"), R"({"name":"Launch"})");
  EXPECT_EQ(db.count("SELECT created_ts FROM pins WHERE id = 3"), 12);

  // A summary pin without text clears; designation and rename pins without
  // their key leave the row alone.
  db.queue().write([&](Connection& c) {
    Pin::insert(PinKind::summary, stream, {}, 13, c);
    Pin::insert(PinKind::designation, stream, {}, 14, c);
    Pin::insert(PinKind::rename, stream, {{"other", "x"}}, 15, c);
  });
  EXPECT_EQ(db.text("SELECT name || '|' || named_by || '|' || designation || '|' || "
                    "COALESCE(summary_override, 'none') FROM streams"),
            "Launch|user|personal|none");
}

TEST(PinInsert, PinsWithoutAStreamOrOfOtherKindsTouchNoStreamRow) {
  StreamsTestDatabase db;
  const auto stream = db.addStream("repo-orlune", "Orlune");
  db.queue().write([&](Connection& c) {
    Pin::insert(PinKind::rename, std::nullopt, {{"name", "Launch"}}, 10, c);
    Pin::insert(PinKind::merge, stream, {{"into", "a"}, {"from", "b"}, {"name", "X"}}, 11, c);
  });
  EXPECT_EQ(db.text("SELECT name || '|' || named_by FROM streams WHERE id = " + std::to_string(stream)),
            "Orlune|auto");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 2);
}

TEST(PinInsert, InvalidUtf8IsRefusedAndTheWriteRollsBack) {
  StreamsTestDatabase db;
  const auto stream = db.addStream("repo-orlune", "Orlune");
  EXPECT_THROW(db.queue().write([&](Connection& c) {
    Pin::insert(PinKind::summary, stream, {{"text", "fine"}}, 10, c);
    Pin::insert(PinKind::rename, stream, {{"name", std::string("Bad\xff name")}}, 11, c);
  }),
               StreamsFailure);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 0);
  EXPECT_EQ(db.text("SELECT name || '|' || COALESCE(summary_override, 'none') FROM streams"), "Orlune|none");
}

TEST(PinDelete, RemovesOnlyThatRow) {
  StreamsTestDatabase db;
  db.addPinRow("unlink", std::nullopt, "{}", 1);
  db.addPinRow("unlink", std::nullopt, "{}", 2);
  db.queue().write([](Connection& c) { Pin::remove(1, c); });
  EXPECT_EQ(pinIDs(fetchPins(db)), (std::vector<std::int64_t>{2}));
}

TEST(UnlinkConstraints, ReadUsablePinsWithTheirReopenValues) {
  StreamsTestDatabase db;
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"t1"})", 1);                        // 1 open
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"t2","quarantined":"false"})", 2);  // 2 open
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"t3","quarantined":"true"})",
               3);  // 3 skipped
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"t4","quarantined":"True"})", 4);  // 4 open
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a"})", 5);              // 5 skipped
  db.addPinRow("unlink", std::nullopt, "not json", 6);                       // 6 skipped
  db.addPinRow("merge", std::nullopt, R"({"anchor":"a","thing":"t7"})", 7);  // 7 other kind
  db.addPinRow("unlink", std::nullopt,
               R"({"anchor":"b","thing":"t8","reopenedTs":"+1700","reopenedBy":"-4"})", 8);
  db.addPinRow("unlink", std::nullopt,
               R"({"anchor":"b","thing":"t9","reopenedTs":"1.5","reopenedBy":"99999999999999999999"})", 9);
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"b","thing":"t10","reopenedTs":"1e3","reopenedBy":""})",
               10);
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"b","thing":"t11","reopenedTs":" 12","reopenedBy":"+"})",
               11);

  const auto constraints = db.queue().read([](Connection& c) { return UnlinkConstraint::fetchAll(c); });
  ASSERT_EQ(constraints.size(), 7u);
  EXPECT_EQ(constraints[0], (UnlinkConstraint{1, "a", "t1", std::nullopt, std::nullopt}));
  EXPECT_EQ(constraints[1].pinID, 2);
  EXPECT_EQ(constraints[2].pinID, 4);
  EXPECT_EQ(constraints[3], (UnlinkConstraint{8, "b", "t8", 1700, -4}));
  EXPECT_FALSE(constraints[3].isOpen());
  for (std::size_t i : {4u, 5u, 6u}) {
    EXPECT_EQ(constraints[i].reopenedTs, std::nullopt) << constraints[i].thingKey;
    EXPECT_EQ(constraints[i].reopenedByMergeID, std::nullopt) << constraints[i].thingKey;
    EXPECT_TRUE(constraints[i].isOpen());
  }
}

TEST(TopologyPairs, MergesAndSplitsInPinOrderWithoutQuarantinedOrIncompletePins) {
  StreamsTestDatabase db;
  db.addPinRow("merge", 1, R"({"into":"b","from":"a"})", 5);
  db.addPinRow("split", std::nullopt, R"({"left":"b","right":"a"})", 6);
  db.addPinRow("merge", 1, R"({"into":"c","from":"b"})", 1);
  db.addPinRow("merge", 1, R"({"into":"d","from":"e","quarantined":"true"})", 2);
  db.addPinRow("merge", 1, R"({"into":"d","from":"f","quarantined":"1"})", 3);
  db.addPinRow("merge", 1, R"({"into":"d"})", 4);
  db.addPinRow("split", std::nullopt, R"({"right":"x"})", 7);
  db.addPinRow("split", std::nullopt, "[]", 8);
  db.addPinRow("unlink", std::nullopt, R"({"into":"y","from":"z"})", 9);

  const auto pairs = db.queue().read([](Connection& c) { return Pin::topologyPairs(c); });
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(pairs.merges, (std::vector<P>{{"c", "b"}, {"d", "f"}, {"b", "a"}}));
  EXPECT_EQ(pairs.splits, (std::vector<P>{{"b", "a"}}));
}

}  // namespace
}  // namespace orlune
