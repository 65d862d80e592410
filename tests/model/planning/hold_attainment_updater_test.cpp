#include "model/planning/hold_attainment_updater.h"

#include <gtest/gtest.h>

#include "craft_test_database.h"
#include "database/sql/connection.h"
#include "hold_attainment_fixtures.h"
#include "model/planning/attainment_seed_finalization.h"

namespace orlune {
namespace {

using namespace attainment_testing;
using testing::CraftTestDatabase;

constexpr std::int64_t kUpdaterNow = 1'736'300'000'000;  // 2025-01-08, after the day

class HoldAttainmentUpdaterTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;

  // A timed event of the day (id given), "free" unless told otherwise.
  void insertHoldEvent(std::int64_t id, std::int64_t start, std::int64_t end,
                       std::string_view availability = "free", std::string_view anchors = "[]",
                       std::string_view day = kAttainDay) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, availability, self_organized, updated_at) "
          "VALUES (?, ?, 'cal', 'src', 'Deep work', ?, ?, ?, ?, 3, ?, 0, 0)",
          id, "key-" + std::to_string(id), anchors, start, end, day, availability);
    });
  }
  bool updateDay(const std::vector<Block>& blocks, std::int64_t now = kUpdaterNow) {
    return db.queue().write(
        [&](Connection& c) { return HoldAttainmentUpdater::updateDay(kAttainDay, blocks, now, c); });
  }
  std::string rows() { return db.dump({"hold_attainment"}); }
};

TEST_F(HoldAttainmentUpdaterTest, UpsertIsIdempotentAndKeepsComputedAt) {
  insertHoldEvent(5, attainAt(9), attainAt(10));
  const std::vector<Block> blocks = {attainBlock(attainAt(9), attainAt(9.5))};
  EXPECT_TRUE(updateDay(blocks));
  EXPECT_EQ(
      db.text("SELECT source_key || '|' || planned_start_ts || '|' || hold_ms || '|' || active_ms || '|' || "
              "IFNULL(displaced_by, '-') || '|' || computed_at || '|' || deletion_observed || "
              "outcome_finalized FROM hold_attainment WHERE event_id = 5"),
      "event-row:5|" + std::to_string(attainAt(9)) + "|3600000|1800000|-|" + std::to_string(kUpdaterNow) +
          "|01");

  // Unchanged inputs, later now: nothing is written, computed_at stays.
  const std::string before = rows();
  EXPECT_FALSE(updateDay(blocks, kUpdaterNow + 1000));
  EXPECT_EQ(rows(), before);

  // A changed measurement rewrites the row with the new instant.
  EXPECT_TRUE(updateDay({}, kUpdaterNow + 2000));
  EXPECT_EQ(db.text("SELECT displaced_by || '|' || computed_at FROM hold_attainment WHERE event_id = 5"),
            "never_started|" + std::to_string(kUpdaterNow + 2000));
}

TEST_F(HoldAttainmentUpdaterTest, OnlyEndedTimedLiveHoldsAreMeasured) {
  insertHoldEvent(1, attainAt(9), attainAt(10));
  insertHoldEvent(2, attainAt(11), attainAt(13));        // still running at now
  insertHoldEvent(3, attainAt(8), attainAt(9), "busy");  // organised by another, 3 attendees
  insertHoldEvent(4, attainAt(11), attainAt(11));        // zero length
  insertHoldEvent(6, attainAt(15), attainAt(16), "free", "[]", "2025-01-08");  // another day
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, availability, self_organized, updated_at, is_all_day) VALUES "
      "(7, 'all-day', 'cal', 'Off', '[]', " +
      std::to_string(attainAt(0)) + ", " + std::to_string(attainAt(24)) +
      ", '2025-01-07', 0, 'free', 1, 0, 1)");
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, availability, self_organized, updated_at, deletion_state) VALUES "
      "(8, 'gone', 'cal', 'Gone', '[]', " +
      std::to_string(attainAt(9)) + ", " + std::to_string(attainAt(10)) +
      ", '2025-01-07', 0, 'free', 1, 0, 'missing')");

  EXPECT_TRUE(updateDay({}, attainAt(12)));
  EXPECT_EQ(
      db.text("SELECT group_concat(event_id || ':' || hold_ms || ':' || IFNULL(displaced_by, '-'), ',') "
              "FROM (SELECT * FROM hold_attainment ORDER BY event_id)"),
      "1:3600000:never_started,4:0:-");
}

TEST_F(HoldAttainmentUpdaterTest, OverrideTurningTheHoldOffDeletesItsRow) {
  insertHoldEvent(5, attainAt(9), attainAt(10));
  EXPECT_TRUE(updateDay({}));
  db.execute(
      "INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES "
      "('holdOverride', NULL, '{\"eventKey\":\"key-5\",\"isHold\":\"true\"}', 1), "
      "('holdOverride', NULL, 'not json', 2), "
      "('holdOverride', NULL, '{\"eventKey\":\"key-5\",\"isHold\":\"yes\"}', 3)");
  EXPECT_TRUE(updateDay({}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM hold_attainment"), 0);
  EXPECT_FALSE(updateDay({}));
}

TEST_F(HoldAttainmentUpdaterTest, Loaders) {
  db.execute(
      "INSERT INTO streams (id, anchor_key, name, designation, created_ts, last_evidence_ts) VALUES "
      "(1, 'ab-c', 'One', NULL, 0, 0), (2, 'abc', 'Two', 'personal', 0, 0), "
      "(3, 'x-y', 'Three', 'work', 0, 0), (4, 'xy-', 'Four', NULL, 0, 0)");
  db.execute(
      "INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES "
      "('holdOverride', 3, '{\"eventKey\":\"a\",\"isHold\":\"true\"}', 1), "
      "('holdOverride', NULL, '{\"eventKey\":\"a\"}', 2), "
      "('holdOverride', 4, '{\"isHold\":\"true\"}', 3), "
      "('holdOverride', 4, '{}', 4), "
      "('holdOverride', 4, '[\"eventKey\"]', 5), "
      "('holdOverride', 'three', '{\"eventKey\":\"b\",\"isHold\":\"true\"}', 6), "
      "('holdOverride', 2, '{\"eventKey\":\"c\",\"isHold\":\"true\"}', 7)");
  db.execute(
      "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES "
      "('zoom', 10, 20, '2025-01-07', 9), ('zoom', 30, 40, '2025-01-07', NULL), ('zoom', 1, 2, '2025-01-08', "
      "9)");
  const auto context = db.queue().read([](Connection& c) { return HoldAttainmentUpdater::loadContext(c); });
  EXPECT_EQ(context.streamsByAnchor, (std::map<std::string, std::int64_t>{
                                         {"ab-c", 1}, {"abc", 2}, {"x-y", 3}, {"xy", 3}, {"xy-", 4}}));
  EXPECT_EQ(context.workStreamIDs, (std::unordered_set<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(context.overrides,
            (std::map<std::string, HoldOverride>{{"a", {false, std::nullopt}}, {"c", {true, 2}}}));
  const auto spans =
      db.queue().read([](Connection& c) { return HoldAttainmentUpdater::meetingSpans(c, kAttainDay); });
  EXPECT_EQ(spans, (std::vector<HoldMeetingSpan>{{10, 20, 9}, {30, 40, std::nullopt}}));
}

TEST_F(HoldAttainmentUpdaterTest, DetachedRowsAreRemeasuredKeepingTheirPlan) {
  insertHoldEvent(5, attainAt(9), attainAt(10));
  EXPECT_TRUE(updateDay({}));
  db.execute(
      "UPDATE hold_attainment SET event_id = NULL, source_key = 'craft-hold:n1', deletion_observed = 1");
  db.execute("DELETE FROM events WHERE id = 5");
  const std::vector<Block> blocks = {attainBlock(attainAt(9), attainAt(9.25))};
  const auto refresh = [&](std::int64_t now) {
    return db.queue().write([&](Connection& c) {
      return HoldAttainmentUpdater::refreshDetachedOutcomes(kAttainDay, blocks, now, c, {},
                                                            attainOwnership());
    });
  };
  EXPECT_TRUE(refresh(kUpdaterNow + 5));
  EXPECT_EQ(
      db.text(
          "SELECT source_key || '|' || active_ms || '|' || elsewhere_ms || '|' || "
          "IFNULL(displaced_by, '-') || '|' || computed_at || '|' || deletion_observed FROM hold_attainment"),
      "craft-hold:n1|900000|900000|-|" + std::to_string(kUpdaterNow + 5) + "|1");
  EXPECT_FALSE(refresh(kUpdaterNow + 9));
  // A new event of the day never collides with the detached row.
  insertHoldEvent(6, attainAt(9), attainAt(10));
  EXPECT_TRUE(updateDay(blocks));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM hold_attainment"), 2);
}

class AttainmentSeedTest : public HoldAttainmentUpdaterTest {
 protected:
  void insertSeed(std::string_view nonce, std::int64_t start, std::int64_t end) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO craft_attainment_seeds (source_key, day, planned_start_ts, planned_end_ts, "
          "intended_stream_id, state, created_at) VALUES (?, ?, ?, ?, NULL, 'pending', 1)",
          "craft-hold:" + std::string(nonce), kAttainDay, start, end);
    });
  }
  std::int64_t finalize(const std::vector<Block>& blocks, std::int64_t now = kUpdaterNow) {
    return db.queue().write(
        [&](Connection& c) { return HoldAttainmentUpdater::finalizeSeeds(kAttainDay, blocks, now, c); });
  }
};

TEST_F(AttainmentSeedTest, UnmeasuredSeedBecomesOneDetachedRowOnce) {
  insertSeed("n1", attainAt(9), attainAt(10));
  EXPECT_EQ(finalize({}), 1);
  EXPECT_EQ(
      db.text("SELECT IFNULL(event_id, 'null') || '|' || source_key || '|' || hold_ms || '|' || active_ms || "
              "'|' || displaced_by || '|' || deletion_observed || outcome_finalized FROM hold_attainment"),
      "null|craft-hold:n1|3600000|0|never_started|11");
  EXPECT_EQ(db.text("SELECT state || '|' || finalized_at FROM craft_attainment_seeds"),
            "finalized|" + std::to_string(kUpdaterNow));
  EXPECT_EQ(finalize({}, kUpdaterNow + 1), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM hold_attainment"), 1);
}

TEST_F(AttainmentSeedTest, SettledDetachedRowBlocksTheInsert) {
  insertSeed("n1", attainAt(9), attainAt(10));
  db.execute(
      "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, hold_ms, active_ms, "
      "on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed, "
      "outcome_finalized) VALUES (NULL, 'craft-hold:n1', '2025-01-07', 0, 1, 42, 0, 0, 42, 0, 3, 1, 1)");
  const std::string before = rows();
  EXPECT_EQ(finalize({attainBlock(attainAt(9), attainAt(10))}), 0);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(db.text("SELECT state FROM craft_attainment_seeds"), "finalized");
}

TEST_F(AttainmentSeedTest, TheDeletedHoldsOwnMeetingCountsAsOverrun) {
  insertSeed("n1", attainAt(9), attainAt(10));
  db.execute("INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES ('zoom', " +
             std::to_string(attainAt(9.5)) + ", " + std::to_string(attainAt(9.75)) + ", '2025-01-07', 5)");
  EXPECT_EQ(finalize({attainBlock(attainAt(9), attainAt(9.1))}), 1);
  EXPECT_EQ(db.text("SELECT displaced_by FROM hold_attainment"), "meeting_overrun");
}

TEST_F(AttainmentSeedTest, FinalisationInItsOwnWriteRaisesTheRevisionAndThrowsFailures) {
  insertSeed("n1", attainAt(9), attainAt(10));
  insertSeed("n2", attainAt(11), attainAt(12));
  const auto revisionBefore = db.count("SELECT revision FROM craft_evidence_state WHERE id = 1");
  // Every failing statement is thrown and leaves the seeds pending.
  std::int64_t inserted = -1;
  const int failures = testing::sweepCraftFailures(
      db, [&] { inserted = finalizeAttainmentSeeds(db.queue(), kAttainDay, {}, kUpdaterNow); });
  EXPECT_GT(failures, 5);
  EXPECT_EQ(inserted, 2);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state WHERE id = 1"), revisionBefore + 1);
  EXPECT_EQ(finalizeAttainmentSeeds(db.queue(), kAttainDay, {}, kUpdaterNow), 0);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state WHERE id = 1"), revisionBefore + 1);
}

}  // namespace
}  // namespace orlune
