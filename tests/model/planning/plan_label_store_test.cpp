#include "model/planning/plan_label_store.h"

#include <gtest/gtest.h>

#include "model/streams/pin.h"
#include "plan_label_fixtures.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using testing::insertPlanTestEvent;
using testing::insertPlanTestStream;
using testing::PlanTestEvent;

std::int64_t insertLabel(Connection& db, std::string_view name,
                         std::optional<std::string> calendarID = std::nullopt,
                         std::optional<std::string> anchor = std::nullopt,
                         std::optional<std::string> workType = std::nullopt) {
  db.run(
      "INSERT INTO plan_labels (name, work_type, category, stream_anchor, calendar_id, created_ts) "
      "VALUES (?, ?, NULL, ?, ?, 1)",
      sqlArguments(name, workType, anchor, calendarID));
  return db.lastInsertRowId();
}

void assignBlock(Connection& db, std::string_view key, std::optional<std::int64_t> labelID) {
  db.run("INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES (?, ?, 1)",
         sqlArguments(key, labelID));
}

class PlanLabelStoreTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
};

TEST_F(PlanLabelStoreTest, SqlBlockKeyAndLabelAgreeWithTheInMemoryRule) {
  db.queue().write([](Connection& c) {
    const auto deep = insertLabel(c, "Deep work", "work");
    const auto admin = insertLabel(c, "Admin", "home");
    const auto review = insertLabel(c, "Review");
    // Every block-key branch, with empty texts falling through.
    std::int64_t id = 1;
    for (const std::optional<std::string>& recurrence :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"R1"}}) {
      for (const std::optional<std::string>& identity :
           {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"T1"}}) {
        for (const char* calendar : {"work", "home", "other"}) {
          PlanTestEvent event;
          event.id = id;
          event.start = id * 1000;
          event.end = id * 1000 + 500;
          event.recurrenceID = recurrence;
          if (identity) event.trustedIdentity = identity->empty() ? "" : "T" + std::to_string(id);
          event.calendarID = calendar;
          insertPlanTestEvent(c, event);
          ++id;
        }
      }
    }
    assignBlock(c, "series:R1", review);
    assignBlock(c, "key:k1", admin);
    assignBlock(c, "key:k2", std::nullopt);  // cleared over the "home" calendar label
    assignBlock(c, "event:T7", deep);
  });
  db.queue().read([](Connection& c) {
    const auto labels = PlanLabelStore::blockLabels(c);
    EXPECT_EQ(labels.cleared, std::set<std::string>{"key:k2"});
    const std::string sql = "SELECT e.id, e.recurrence_id, e.trusted_identity, e.event_key, e.calendar_id, " +
                            std::string(PlanLabelStore::blockKeyExpression(PlanEventAlias::e)) +
                            " AS block_key, " +
                            std::string(PlanLabelStore::labelIDExpression(PlanEventAlias::e)) +
                            " AS label_id FROM events e ORDER BY e.id";
    int rows = 0;
    c.forEach(sql, {}, [&](const Row& row) {
      ++rows;
      const auto key = PlanLabelStore::blockKey(row.optionalText("recurrence_id"),
                                                row.optionalText("trusted_identity"), row.text("event_key"));
      EXPECT_EQ(row.text("block_key"), key);
      EXPECT_EQ(row.optionalInt64("label_id"), labels.labelOf(key, row.text("calendar_id"))) << key;
    });
    EXPECT_EQ(rows, 27);
    // The second alias reads the same.
    const std::string other = "SELECT " +
                              std::string(PlanLabelStore::labelIDExpression(PlanEventAlias::event)) +
                              " AS label_id FROM events AS event WHERE event.id = 2";
    EXPECT_EQ(c.queryInt64(other), labels.labelOf("key:k2", "home"));
  });
}

TEST_F(PlanLabelStoreTest, BlockKeyInMemory) {
  EXPECT_EQ(PlanLabelStore::blockKey(std::string(""), std::string("T"), "K"), "event:T");
  EXPECT_EQ(PlanLabelStore::blockKey(std::string(""), std::string(""), "K"), "key:K");
  EXPECT_EQ(PlanLabelStore::blockKey(std::string("R"), std::string("T"), "K"), "series:R");
  EXPECT_EQ(PlanLabelStore::blockKey(std::nullopt, std::nullopt, "K"), "key:K");
}

TEST_F(PlanLabelStoreTest, MergePinsChainToTheSurvivingStream) {
  db.queue().write([](Connection& c) {
    EXPECT_TRUE(PlanLabelStore::streamIDsByAnchor(c).empty());
    const auto c1 = insertPlanTestStream(c, "repo:c", "C");
    Pin::insert(PinKind::merge, std::nullopt, {{"from", "repo:a"}, {"into", "repo:b"}}, 1, c);
    Pin::insert(PinKind::merge, std::nullopt, {{"from", "repo:b"}, {"into", "repo:c"}}, 2, c);
    Pin::insert(PinKind::merge, std::nullopt,
                {{"from", "repo:x"}, {"into", "repo:c"}, {"quarantined", "true"}}, 3, c);
    Pin::insert(PinKind::merge, std::nullopt, {{"from", "repo:y"}}, 4, c);
    const auto map = PlanLabelStore::streamIDsByAnchor(c);
    // repo:a → repo:b happened before repo:b was known: it resolves nothing.
    EXPECT_EQ(map, (std::map<std::string, std::int64_t>{{"repo:b", c1}, {"repo:c", c1}}));
    Pin::insert(PinKind::merge, std::nullopt, {{"from", "repo:a"}, {"into", "repo:b"}}, 5, c);
    EXPECT_EQ(PlanLabelStore::streamIDsByAnchor(c).at("repo:a"), c1);
  });
}

TEST_F(PlanLabelStoreTest, LabelsForEventsAndLabelledEvents) {
  db.queue().write([](Connection& c) {
    const auto stream = insertPlanTestStream(c, "repo:a", "A");
    const auto work = insertLabel(c, "Work", "work", "repo:a", "Coding");
    const auto gone = insertLabel(c, "Gone", std::nullopt, "repo:none");
    c.run("UPDATE plan_labels SET category = 'Not a category' WHERE id = ?", sqlArguments(work));
    insertPlanTestEvent(c, {.id = 1, .start = 100, .end = 200});
    insertPlanTestEvent(c, {.id = 2, .start = 300, .end = 400, .responseStatus = "declined"});
    insertPlanTestEvent(c, {.id = 3, .start = 500, .end = 600, .isAllDay = true});
    insertPlanTestEvent(c, {.id = 4, .start = 700, .end = 800, .deletionState = "deleted"});
    insertPlanTestEvent(c, {.id = 5, .calendarID = "home", .start = 900, .end = 1000});
    insertPlanTestEvent(c, {.id = 6, .start = 1100, .end = 1200});
    insertPlanTestEvent(
        c, {.id = 7, .calendarID = "home", .start = 1300, .end = 1400, .responseStatus = std::nullopt});
    assignBlock(c, "key:k7", gone);
    c.run(
        "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, hold_ms, active_ms, "
        "on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed, "
        "outcome_finalized) "
        "VALUES (6, 'event-row:6', '2025-01-06', 1100, 100, 0, 0, 0, 0, 0, 0, 0, 0)");
    EXPECT_TRUE(PlanLabelStore::labelsForEvents({}, c).empty());
    const auto byEvent = PlanLabelStore::labelsForEvents({1, 5, 7, 99}, c);
    ASSERT_EQ(byEvent.size(), 2u);
    EXPECT_EQ(byEvent.at(1).first, work);
    EXPECT_EQ(byEvent.at(1).second, (PlanBlockMatch{WorkType::coding, std::nullopt, stream, false}));
    EXPECT_TRUE(byEvent.at(7).second.streamMissing);
    const auto blocks = PlanLabelStore::labelledEvents(0, 10'000, c);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].start, 100);
    EXPECT_EQ(blocks[0].labelID, work);
    EXPECT_EQ(blocks[1].start, 1300);
    EXPECT_EQ(PlanLabelStore::labelledEvents(150, 1300, c).size(), 1u);
  });
}

TEST_F(PlanLabelStoreTest, LongIdListsAreChunked) {
  db.queue().write([](Connection& c) {
    insertLabel(c, "Work", "work");
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= 1200; ++id) {
      insertPlanTestEvent(c, {.id = id, .start = id * 10, .end = id * 10 + 5});
      ids.push_back(id);
    }
    EXPECT_EQ(PlanLabelStore::labelsForEvents(ids, c).size(), 1200u);
  });
}

TEST_F(PlanLabelStoreTest, NamesAreTakenWithFullUnicodeCaseFolding) {
  db.queue().write([](Connection& c) {
    const auto summer = insertLabel(c, "Été");
    const auto street = insertLabel(c, "Straße");
    for (const char* other : {"ÉTÉ", "été", "STRASSE", "strasse"}) {
      EXPECT_TRUE(PlanLabelStore::nameTaken(other, std::nullopt, c)) << other;
    }
    EXPECT_FALSE(PlanLabelStore::nameTaken("ÉTÉ", summer, c));
    EXPECT_FALSE(PlanLabelStore::nameTaken("STRASSE", street, c));
    EXPECT_FALSE(PlanLabelStore::nameTaken("Ete", std::nullopt, c));
  });
}

TEST_F(PlanLabelStoreTest, NamesCalendarsLabelsAndIntervals) {
  db.queue().write([](Connection& c) {
    const auto b = insertLabel(c, "beta", "work");
    const auto a = insertLabel(c, "Alpha");
    EXPECT_TRUE(PlanLabelStore::nameTaken("BETA", std::nullopt, c));
    EXPECT_FALSE(PlanLabelStore::nameTaken("beta", b, c));
    EXPECT_TRUE(PlanLabelStore::nameTaken("beta", a, c));
    EXPECT_FALSE(PlanLabelStore::calendarTaken(std::nullopt, std::nullopt, c));
    EXPECT_TRUE(PlanLabelStore::calendarTaken("work", std::nullopt, c));
    EXPECT_FALSE(PlanLabelStore::calendarTaken("work", b, c));
    const auto all = PlanLabelStore::allLabels(c);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Alpha");
    EXPECT_EQ(PlanLabelStore::label(b, c)->calendarID, "work");
    EXPECT_FALSE(PlanLabelStore::label(99, c));
    insertPlanTestEvent(c, {.id = 1, .start = 100, .end = 200, .recurrenceID = "S"});
    insertPlanTestEvent(c, {.id = 2, .start = 300, .end = 300, .recurrenceID = "S"});  // empty span left out
    insertPlanTestEvent(c,
                        {.id = 3, .start = 400, .end = 500, .recurrenceID = "S", .deletionState = "missing"});
    EXPECT_EQ(PlanLabelStore::intervalsOfLabel(b, c).size(), 2u);
    EXPECT_EQ(PlanLabelStore::intervalsOfBlock("series:S", c).size(), 2u);
    EXPECT_TRUE(PlanLabelStore::intervalsOfLabel(a, c).empty());
    insertPlanTestStream(c, "repo:z", "zeta");
    insertPlanTestStream(c, "repo:y", "Ypsilon");
    const auto options = PlanLabelStore::streamOptions(c);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0], (PlanLabelStreamOption{"repo:y", "Ypsilon"}));
  });
}

}  // namespace
}  // namespace orlune
