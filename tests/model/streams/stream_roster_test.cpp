#include "model/streams/stream_roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

StreamEdit rosterEdit(std::int64_t id, StreamEditKind kind, const std::string& anchor,
                      const std::string& counterpart, std::int64_t createdTs) {
  return StreamEdit{id, 1, anchor, kind, std::nullopt, std::nullopt, counterpart, createdTs};
}
StreamEdit rosterMerge(std::int64_t id, const std::string& survivor, const std::string& absorbed,
                       std::int64_t ts) {
  return rosterEdit(id, StreamEditKind::merge, survivor, absorbed, ts);
}
StreamEdit rosterSplit(std::int64_t id, const std::string& survivor, const std::string& restored,
                       std::int64_t ts) {
  return rosterEdit(id, StreamEditKind::split, survivor, restored, ts);
}
StreamMergeHistoryEntry rosterEntry(std::int64_t id, const std::string& survivor, const std::string& absorbed,
                                    std::int64_t ts, bool active, bool canUndo) {
  return StreamMergeHistoryEntry{id, survivor, absorbed, ts, active, canUndo};
}

using History = std::map<std::string, std::vector<StreamMergeHistoryEntry>>;

TEST(StreamRosterMergeHistory, ReplayMarksUndoneMergesAndTheOneUndoableMerge) {
  struct Case {
    const char* what;
    std::vector<StreamEdit> edits;
    std::vector<std::string> current;
    History expected;
  };
  const std::vector<Case> cases = {
      {"merged and split off again: inactive, not undoable",
       {rosterMerge(1, "a", "b", 10), rosterSplit(2, "a", "b", 20)},
       {"a", "b"},
       {{"a", {rosterEntry(1, "a", "b", 10, false, false)}}}},
      {"two merges into one stream: only the later is undoable",
       {rosterMerge(1, "a", "b", 10), rosterMerge(2, "a", "c", 20)},
       {"a"},
       {{"a", {rosterEntry(2, "a", "c", 20, true, true), rosterEntry(1, "a", "b", 10, true, false)}}}},
      {"after the later is split off, the earlier becomes undoable",
       {rosterMerge(1, "a", "b", 10), rosterMerge(2, "a", "c", 20), rosterSplit(3, "a", "c", 30)},
       {"a", "c"},
       {{"a", {rosterEntry(2, "a", "c", 20, false, false), rosterEntry(1, "a", "b", 10, true, true)}}}},
      {"B into A, then A into D: both filed under D",
       {rosterMerge(1, "a", "b", 10), rosterMerge(2, "d", "a", 20)},
       {"d"},
       {{"d", {rosterEntry(2, "d", "a", 20, true, true), rosterEntry(1, "a", "b", 10, true, false)}}}},
      {"no current anchor: filed under the survivor of the latest active merge",
       {rosterMerge(1, "a", "b", 10), rosterMerge(2, "d", "a", 20)},
       {},
       {{"d", {rosterEntry(2, "d", "a", 20, true, true), rosterEntry(1, "a", "b", 10, true, false)}}}},
      {"merged, split, merged again: the split undoes the earlier, the second is undoable",
       {rosterMerge(1, "a", "b", 10), rosterSplit(2, "a", "b", 20), rosterMerge(3, "a", "b", 30)},
       {"a"},
       {{"a", {rosterEntry(3, "a", "b", 30, true, true), rosterEntry(1, "a", "b", 10, false, false)}}}},
      {"the smallest current anchor of the component takes it",
       {rosterMerge(1, "m", "x", 10), rosterMerge(2, "k", "m", 20)},
       {"m", "k"},
       {{"k", {rosterEntry(2, "k", "m", 20, true, true), rosterEntry(1, "m", "x", 10, true, false)}}}},
      {"a split without an active merge changes nothing; equal times order by id",
       {rosterSplit(1, "a", "q", 5), rosterMerge(2, "a", "b", 10), rosterMerge(3, "a", "c", 10)},
       {"a"},
       {{"a", {rosterEntry(3, "a", "c", 10, true, true), rosterEntry(2, "a", "b", 10, true, false)}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StreamRoster::mergeHistoryFromEdits(c.edits, c.current), c.expected);
  }
}

TEST(StreamRosterMergeHistory, AbsorbedListsTheActiveEntriesSorted) {
  const History history =
      StreamRoster::mergeHistoryFromEdits({rosterMerge(1, "a", "b", 10), rosterMerge(2, "d", "a", 20),
                                           rosterMerge(3, "e", "f", 30), rosterSplit(4, "e", "f", 40)},
                                          {"d", "e"});
  EXPECT_EQ(StreamRoster::absorbedByAnchor(history),
            (std::map<std::string, std::vector<std::string>>{{"d", {"a", "b"}}}));
}

TEST(StreamRosterMergeHistory, LoadsFromTheEditLogAndTheStreams) {
  StreamsTestDatabase db;
  db.addStream("d", "D");
  db.queue().write([](Connection& c) {
    StreamEdit::insert(c, 1, "a", StreamEditKind::merge, "A", "B", "b", 10);
    StreamEdit::insert(c, 2, "d", StreamEditKind::merge, "D", "A", "a", 20);
    StreamEdit::insert(c, 2, "d", StreamEditKind::merge, "D", "Z", std::nullopt, 25);  // no counterpart
    StreamEdit::insert(c, 2, "d", StreamEditKind::rename, "D", "E", std::nullopt, 30);
  });
  const History history = db.queue().read([](Connection& c) { return StreamRoster::loadMergeHistory(c); });
  ASSERT_EQ(history.size(), 1u);
  ASSERT_EQ(history.at("d").size(), 2u);
  EXPECT_EQ(history.at("d")[0], rosterEntry(2, "d", "a", 20, true, true));
  EXPECT_EQ(history.at("d")[1], rosterEntry(1, "a", "b", 10, true, false));
}

TEST(StreamRosterPeriods, RawValuesAndStartDays) {
  for (StreamRosterPeriod period : kAllStreamRosterPeriods) {
    EXPECT_EQ(streamRosterPeriodFromRawValue(streamRosterPeriodRawValue(period)), period);
  }
  EXPECT_EQ(streamRosterPeriodFromRawValue("week"), std::nullopt);
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-01", StreamRosterPeriod::twoWeeks), "2024-02-17");
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-01", StreamRosterPeriod::month), "2024-02-01");
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-01", StreamRosterPeriod::threeMonths), "2023-12-03");
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-01", StreamRosterPeriod::all), "0000-01-01");
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-01", StreamRosterPeriod::thisWeek),
            "2024-02-26");  // a Friday
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-04", StreamRosterPeriod::thisWeek), "2024-03-04");  // Monday
  EXPECT_EQ(streamRosterPeriodStartDay("2024-03-10", StreamRosterPeriod::thisWeek), "2024-03-04");  // Sunday
  EXPECT_EQ(streamRosterPeriodStartDay("2025-01-02", StreamRosterPeriod::thisWeek), "2024-12-30");
}

TEST(StreamRosterBuild, OnlyDormantStatusGoesToDormantInGivenOrder) {
  StreamSummary a;
  a.id = 1;
  a.status = "active";
  StreamSummary b = a;
  b.id = 2;
  b.status = "dormant";
  StreamSummary c = a;
  c.id = 3;
  c.status = "Dormant";
  const StreamRoster roster({c, b, a});
  EXPECT_EQ(roster.active, (std::vector<StreamSummary>{c, a}));
  EXPECT_EQ(roster.dormant, (std::vector<StreamSummary>{b}));
  EXPECT_TRUE(roster.absorbed.empty());
  EXPECT_TRUE(roster.mergeHistory.empty());
}

TEST(StreamRosterMembers, MostRecentlySupportedFirstThenLabelWithoutCase) {
  StreamsTestDatabase db;
  db.queue().write([](Connection& c) {
    c.run(
        "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'k1', 'beta', 'file'), "
        "(2, 'k2', 'Alpha', 'repo'), (3, 'k3', 'gamma', 'page'), (4, 'k4', 'delta', 'file')");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
        "(5, 1, 'anchor', 100), (5, 2, 'anchor', 100), (5, 3, 'anchor', 200), (6, 4, 'anchor', 999)");
    c.run(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id)\n"
        "VALUES (0, 1, 'E', 'e', 'Development', 'other', '2024-03-02', 3), "
        "(0, 1, 'E', 'e', 'Development', 'other', '2024-03-05', 1)");
  });
  const auto members = db.queue().read([](Connection& c) { return loadStreamMembers(c, 5); });
  EXPECT_EQ(members,
            (std::vector<StreamMember>{{3, "gamma", "page"}, {2, "Alpha", "repo"}, {1, "beta", "file"}}));
  const auto labels = db.queue().read(
      [](Connection& c) { return StreamRoster::thingLabelsInRange(c, "2024-03-01", "2024-03-04"); });
  EXPECT_EQ(labels, (std::map<std::int64_t, std::string>{{3, "gamma"}}));
}

}  // namespace
}  // namespace orlune
