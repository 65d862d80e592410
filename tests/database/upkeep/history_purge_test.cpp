#include "database/upkeep/history_purge.h"

#include <gtest/gtest.h>

#include "database/upkeep/upkeep_fakes.h"
#include "database/upkeep/upkeep_fixtures.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

using testing::FakeStreamModel;
using testing::insertBlock;
using testing::RecordingRollupWriter;
using testing::TestDatabase;
using testing::utcMs;

constexpr std::int64_t kPurgeNow = 1'710'000'000'000;
constexpr const char* kCutoff = "2024-03-02";

const std::vector<std::string> kTables = {"blocks",
                                          "things",
                                          "events",
                                          "craft_draft_generations",
                                          "craft_proposals",
                                          "day_rollups",
                                          "meeting_spans",
                                          "stream_membership_evidence",
                                          "stream_membership",
                                          "meta",
                                          "craft_evidence_state",
                                          "page_metadata"};

std::string eventSql(int id, const char* day) {
  return "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
         "attendee_count, "
         "availability, self_organized, updated_at) VALUES (" +
         std::to_string(id) + ", 'e" + std::to_string(id) + "', 'c', 'Review', '[]', 0, 1, '" + day +
         "', 0, 'busy', 1, 0)";
}

std::string draftSql(int id, const char* weekStart, const char* weekEnd, int eventId) {
  return "INSERT INTO craft_draft_generations (id, target_week_start, target_week_end, timezone_id, "
         "generator_version, evidence_revision, phase, is_active, created_at, updated_at) VALUES (" +
         std::to_string(id) + ", '" + weekStart + "', '" + weekEnd +
         "', 'UTC', 1, 0, 'provisional', 0, 0, 0); "
         "INSERT INTO craft_proposals (generation_id, stable_key, kind, sort_index, source_event_id, "
         "source_start, "
         "source_end, destination_start, destination_end, created_at, updated_at) VALUES (" +
         std::to_string(id) + ", 'k', 'move', 0, " + std::to_string(eventId) + ", 0, 1, 2, 3, 0, 0)";
}

class HistoryPurgeTest : public ::testing::Test {
 protected:
  TestDatabase db;
  RecordingRollupWriter rollups;
  FakeStreamModel streams;
  HistoryPurgeServices services{&rollups, &streams, [] { return kPurgeNow; }};

  void seed() {
    db.execute(
        "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:kept', 'Kept', 'document'), "
        "(2, 'doc:old', 'Old', 'document'), (3, 'doc:none', 'None', 'document')");
    insertBlock(db, {.day = "2024-03-01", .thingID = 1});
    insertBlock(db, {.day = "2024-03-01", .thingID = 2});
    insertBlock(db, {.day = "2024-02-28"});
    insertBlock(db, {.day = "2024-03-02", .thingID = 1});
    insertBlock(db, {.day = "2024-03-03"});  // a kept block without a thing
    db.execute(
        "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
        "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
        "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
        "VALUES ('2024-03-01', 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    db.execute(
        "INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', 0, 1, '2024-03-01')");
    db.execute(eventSql(1, "2024-03-01"));  // referenced by a kept draft
    db.execute(eventSql(2, "2024-02-20"));  // referenced by an old draft
    db.execute(eventSql(3, "2024-03-01"));
    db.execute(eventSql(4, "2024-03-05"));
    db.execute(draftSql(1, "2024-02-26", "2024-03-03", 1));
    db.execute(draftSql(2, "2024-02-19", "2024-02-25", 2));
    db.execute(
        "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, "
        "interval_end, evidence, ts) VALUES (1, 1, 'anchor', " +
        std::to_string(utcMs(2024, 2, 1)) + ", " + std::to_string(utcMs(2024, 2, 2)) +
        ", 'x', 0), (1, 2, 'word-match', NULL, NULL, 'x', 0), "
        "(1, 1, 'word-match', NULL, NULL, 'x', 0)");
    db.execute(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
        "(1, 1, 'word-match', 0), (1, 2, 'word-match', 0), (2, 2, 'anchor', 0)");
    db.execute("INSERT INTO meta (key, value) VALUES ('youProfileAuthorityEpoch', '4')");
  }
  HistoryPurgeOutcome purge(const char* cutoff = kCutoff) {
    return db.queue().write(
        [&](Connection& c) { return purgeHistoryBefore(c, cutoff, Calendar::utc(), services); });
  }
  std::string column(const std::string& sql) { return db.text(sql).value_or("<none>"); }
};

TEST_F(HistoryPurgeTest, RemovesHistoryBeforeTheCutoffAndKeepsWhatStays) {
  seed();
  streams.changedDays = {"2024-03-02"};
  const auto outcome = purge();
  EXPECT_EQ(outcome, (HistoryPurgeOutcome{.purgedDays = 2, .eventsKept = 1}));

  EXPECT_EQ(column("SELECT group_concat(day) FROM (SELECT day FROM blocks ORDER BY id)"),
            "2024-03-02,2024-03-03");
  // Thing 1 keeps a block; 2 and 3 have none (the NULL thing of a kept block
  // does not stop the deletion).
  EXPECT_EQ(column("SELECT group_concat(id) FROM things"), "1");
  EXPECT_EQ(column("SELECT group_concat(id) FROM (SELECT id FROM events ORDER BY id)"), "1,4");
  EXPECT_EQ(column("SELECT group_concat(id) FROM craft_draft_generations"), "1");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meeting_spans"), 0);
  // The rollup got its credited times before its blocks went, and stays.
  EXPECT_EQ(column("SELECT credited_ms || '/' || uncredited_ms FROM day_rollups"), "1/2");
  // Evidence of thing 2 and the interval evidence before the cutoff are gone;
  // the derived membership without evidence goes, the anchor one stays.
  EXPECT_EQ(column("SELECT group_concat(thing_id || method) FROM stream_membership_evidence"), "1word-match");
  EXPECT_EQ(column("SELECT group_concat(stream_id || ':' || thing_id || evidence) FROM (SELECT * FROM "
                   "stream_membership ORDER BY stream_id, thing_id)"),
            "1:1word-match,2:2anchor");
  EXPECT_EQ(streams.calls,
            (std::vector<std::string>{"evidence before " + std::to_string(utcMs(2024, 3, 2)), "load", "load",
                                      "changed things=1", "recompute 2024-03-02 profiles"}));
  EXPECT_EQ(rollups.calls, (std::vector<std::string>{"credit 2024-03-01"}));
  EXPECT_EQ(column("SELECT value FROM meta WHERE key = 'youProfileAuthorityEpoch'"), "5");
  EXPECT_EQ(column("SELECT value FROM meta WHERE key = 'youProfileRawDetailSinceDay'"), kCutoff);
  EXPECT_EQ(column("SELECT revision || '/' || updated_at FROM craft_evidence_state"),
            "1/" + std::to_string(kPurgeNow));
}

// Overwriting freed pages is the connection's own setting, chosen once when
// the database opens; a purge leaves it as it found it.
TEST_F(HistoryPurgeTest, LeavesTheConnectionsSecureDeleteSettingAlone) {
  seed();
  db.queue().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA secure_delete = OFF"); });
  purge();
  EXPECT_EQ(db.count("PRAGMA secure_delete"), 0);
}

TEST_F(HistoryPurgeTest, ASecondPurgeWithTheSameCutoffChangesNothing) {
  seed();
  purge();
  streams.calls.clear();
  const auto before = db.dump(kTables);
  EXPECT_EQ(purge(), (HistoryPurgeOutcome{.purgedDays = 0, .eventsKept = 1}));
  EXPECT_EQ(db.dump(kTables), before);
}

TEST_F(HistoryPurgeTest, TheRawDetailMarkerNeverMovesBackAndABadCutoffSkipsInstantDeletions) {
  db.execute("INSERT INTO meta (key, value) VALUES ('youProfileRawDetailSinceDay', '2024-05-01')");
  db.execute(
      "INSERT INTO page_metadata (domain, path, title, description, keywords, og_type, og_site_name, "
      "application_name, structured_data_types, fetch_succeeded, fetched_at) "
      "VALUES ('a.com', '/x', '', '', '', '', '', '', '[]', 1, 0)");
  purge();
  EXPECT_EQ(column("SELECT value FROM meta WHERE key = 'youProfileRawDetailSinceDay'"), "2024-05-01");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM page_metadata"), 0);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), 0);  // nothing for planning went

  db.execute(
      "INSERT INTO page_metadata (domain, path, title, description, keywords, og_type, og_site_name, "
      "application_name, structured_data_types, fetch_succeeded, fetched_at) "
      "VALUES ('a.com', '/x', '', '', '', '', '', '', '[]', 1, 0)");
  insertBlock(db, {.day = "2024-03-01"});
  EXPECT_EQ(purge("not-a-day").purgedDays, 1);  // text comparison still applies
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM page_metadata"), 1);
  EXPECT_EQ(column("SELECT value FROM meta WHERE key = 'youProfileRawDetailSinceDay'"), "2024-05-01");
}

TEST_F(HistoryPurgeTest, AnEpochAtTheLimitFailsThePurgeAndEveryFailureRollsBack) {
  seed();
  streams.changedDays = {"2024-03-02"};
  const int failures = testing::sweepInjectedFailures(db, kTables, [&] { purge(); });
  EXPECT_GT(failures, 25);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks"), 2);

  insertBlock(db, {.day = "2024-03-01"});
  db.execute("UPDATE meta SET value = '9223372036854775807' WHERE key = 'youProfileAuthorityEpoch'");
  EXPECT_THROW(purge(), YouProfileMetaFailure);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks"), 3);
}

}  // namespace
}  // namespace orlune
