#include <gtest/gtest.h>

#include "database/records/block_row.h"
#include "database/records/craft_draft_records.h"
#include "database/records/craft_hold_records.h"
#include "database/records/day_event.h"
#include "database/records/day_summary_row.h"
#include "database/records/event_row.h"
#include "database/records/meeting_span.h"
#include "database/records/site_identity.h"
#include "database/records/site_metadata.h"
#include "database/records/thing.h"
#include "database/schema/migration_fixture.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune {
namespace {

// Every record is written through its column list and read back with
// "SELECT *", both with every optional present and with every optional absent.
class RecordRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.migrate(); }

  template <class R>
  R roundTrip(Connection& c, const R& record, std::string_view keyColumn, const SqlValue& keyValue) {
    insertRecord(c, R::databaseTableName, record.encode());
    return readBack<R>(c, keyColumn, keyValue);
  }

  template <class R>
  R readBack(Connection& c, std::string_view keyColumn, const SqlValue& keyValue) {
    std::string sql = "SELECT *, 'joined' AS extra_joined_column FROM ";
    sql += R::databaseTableName;
    sql += " WHERE ";
    sql += keyColumn;
    sql += " = ?";
    auto read = c.fetchOne<R>(sql, SqlArguments{keyValue}, &R::decode);
    EXPECT_TRUE(read.has_value());
    return read.value_or(R{});
  }

  testing::MigrationFixture fixture;
};

BlockRow fullBlock() {
  return BlockRow{std::nullopt,
                  1000,
                  61000,
                  "Firefox",
                  "org.mozilla.firefox",
                  "Title",
                  "https://x.org/a",
                  "/usr/bin/firefox",
                  "/home/u/doc.txt",
                  "entity",
                  "Development",
                  "browsing",
                  "1970-01-01",
                  std::nullopt,
                  "x.org",
                  "Writing",
                  10,
                  20,
                  30,
                  40,
                  true,
                  1,
                  500,
                  2,
                  3000,
                  "codex",
                  "bash"};
}

TEST_F(RecordRoundTripTest, BlockRows) {
  fixture.queue().write([&](Connection& c) {
    BlockRow full = fullBlock();
    auto id = insertRecord(c, "blocks", full.encode());
    BlockRow expected = full;
    expected.id = id;
    EXPECT_EQ(c.fetchOne<BlockRow>("SELECT * FROM blocks WHERE id = ?", sqlArguments(id), &BlockRow::decode),
              expected);

    BlockRow bare{std::nullopt, 5, 5, "A", "a", {}, {}, {}, {}, {}, "Other", "app", "1970-01-01"};
    id = insertRecord(c, "blocks", bare.encode());
    bare.id = id;
    EXPECT_EQ(c.fetchOne<BlockRow>("SELECT * FROM blocks WHERE id = ?", sqlArguments(id), &BlockRow::decode),
              bare);
    EXPECT_EQ(full.encode().names().size(), 27u);
  });
}

TEST_F(RecordRoundTripTest, CaptureRecords) {
  fixture.queue().write([&](Connection& c) {
    Thing thing{std::nullopt, "page:x.org/a", "A page", "web_page"};
    thing.id = insertRecord(c, "things", thing.encode());
    c.runWith("UPDATE things SET anchors = '[\"a\"]', project_root = '/p' WHERE id = ?", *thing.id);
    EXPECT_EQ(readBack<Thing>(c, "id", *thing.id), thing);
    // An update through the record leaves anchors and project root alone.
    thing.label = "Renamed";
    auto columns = thing.encode();
    c.run(columns.updateSql("things", {"id"}), columns.updateArguments({"id"}));
    EXPECT_EQ(c.queryText("SELECT label || anchors || project_root FROM things WHERE id = ?",
                          sqlArguments(*thing.id)),
              "Renamed[\"a\"]/p");

    for (auto kind : {DayEvent::Kind::login, DayEvent::Kind::logout, DayEvent::Kind::break_,
                      DayEvent::Kind::unobserved, DayEvent::Kind::degraded}) {
      DayEvent event{
          std::nullopt,
          "2024-03-05",
          kind,
          10,
          20,
          kind == DayEvent::Kind::unobserved ? std::optional(UnobservedCause::sleep) : std::nullopt};
      event.id = insertRecord(c, "day_events", event.encode());
      EXPECT_EQ(readBack<DayEvent>(c, "id", *event.id), event);
      c.runWith("DELETE FROM day_events WHERE id = ?", *event.id);
    }

    MeetingSpan span{std::nullopt, "zoom", 100, 200, "2024-03-05"};
    span.id = insertRecord(c, "meeting_spans", span.encode());
    EXPECT_EQ(readBack<MeetingSpan>(c, "id", *span.id), span);
  });
}

TEST_F(RecordRoundTripTest, SiteRecords) {
  fixture.queue().write([&](Connection& c) {
    SiteIdentity full{"x.org", "X", "/icons/x.png", "manifest", "Development", "seo", true, true, 9};
    EXPECT_EQ(roundTrip(c, full, "domain", std::string("x.org")), full);
    SiteIdentity bare{"y.org"};
    bare.updatedAt = 4;
    EXPECT_EQ(roundTrip(c, bare, "domain", std::string("y.org")), bare);
    // Saving again updates the row with the same key, also while the
    // stream-linker flag (set by the first insert's trigger) exists.
    full.name = "X2";
    saveRecord(c, "site_identity", full.encode(), {"domain"});
    EXPECT_EQ(c.queryText("SELECT name FROM site_identity WHERE domain = 'x.org'"), "X2");
    SiteIdentity fresh{"w.org", "W"};
    saveRecord(c, "site_identity", fresh.encode(), {"domain"});
    EXPECT_EQ(readBack<SiteIdentity>(c, "domain", std::string("w.org")), fresh);

    SiteMetadata meta = SiteMetadata::make(
        "x.org", FetchedPageFields{"T", "D", "K", "website", "X", "App", {"Organization", "a/b"}}, 7, 2);
    EXPECT_EQ(roundTrip(c, meta, "domain", std::string("x.org")), meta);
    SiteMetadata failed = SiteMetadata::make("z.org", std::nullopt, 8, 3);
    EXPECT_EQ(roundTrip(c, failed, "domain", std::string("z.org")), failed);

    PageMetadata page{"x.org", "/a", "T", "D", "K", "article", "X", "", {"Article"}, true, "News", "seo", 11};
    EXPECT_EQ(roundTrip(c, page, "path", std::string("/a")), page);
    PageMetadata barePage{"x.org", "/b"};
    EXPECT_EQ(roundTrip(c, barePage, "path", std::string("/b")), barePage);
  });
}

TEST_F(RecordRoundTripTest, CalendarAndSummaryRecords) {
  fixture.queue().write([&](Connection& c) {
    EventRow full{std::nullopt,
                  "key-1",
                  "cal",
                  "work",
                  "Standup",
                  "[\"x\"]",
                  10,
                  20,
                  "2024-03-05",
                  "rec",
                  3,
                  "[\"a@x\"]",
                  2,
                  "busy",
                  true,
                  "accepted",
                  30,
                  1,
                  "trusted",
                  "occ",
                  true,
                  4,
                  true,
                  "src",
                  2,
                  "self",
                  7,
                  8,
                  "missing",
                  40,
                  true,
                  true};
    full.id = insertRecord(c, "events", full.encode());
    EXPECT_EQ(readBack<EventRow>(c, "id", *full.id), full);
    EventRow bare;
    bare.eventKey = "key-2";
    bare.calendarID = "cal";
    bare.anchors = "[]";
    bare.day = "2024-03-05";
    bare.availability = "free";
    bare.organizerStatus = "unknown";
    bare.deletionState = "active";
    bare.id = insertRecord(c, "events", bare.encode());
    EXPECT_EQ(readBack<EventRow>(c, "id", *bare.id), bare);

    c.run(
        "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end,"
        " observed_at, write_qualified, capability_matrix_version) VALUES ('checking', NULL,"
        " NULL, 5, 0, 2)");
    auto generation = c.fetchOne<CalendarSnapshotGenerationRow>("SELECT * FROM calendar_snapshot_generations",
                                                                {}, &CalendarSnapshotGenerationRow::decode);
    EXPECT_EQ(generation,
              (CalendarSnapshotGenerationRow{c.lastInsertRowId(), "checking", {}, {}, 5, false, 2}));

    DaySummaryRow summary{"2024-03-05", "past", "template", std::nullopt, "[]", "final", 9};
    EXPECT_EQ(roundTrip(c, summary, "day", std::string("2024-03-05")), summary);
    EXPECT_TRUE(summary.isFinal());
    summary.signature = "live";
    EXPECT_FALSE(summary.isFinal());
  });
}

TEST_F(RecordRoundTripTest, PlanningRecords) {
  fixture.queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO calendar_snapshot_generations (state, observed_at, capability_matrix_version)"
        " VALUES ('ready', 1, 1)");
    std::int64_t snapshot = c.lastInsertRowId();
    EventRow event{std::nullopt, "e", "cal", {}, "Meet", "[]", 100, 200, "2024-03-05"};
    event.availability = "busy";
    event.organizerStatus = "other";
    event.deletionState = "active";
    std::int64_t eventID = insertRecord(c, "events", event.encode());

    CraftDraftGenerationRow generation{1,
                                       "2024-03-04",
                                       "2024-03-10",
                                       "Europe/Berlin",
                                       2,
                                       3,
                                       snapshot,
                                       std::nullopt,
                                       1800000,
                                       CraftDraftPhase::provisional,
                                       0,
                                       true,
                                       std::nullopt,
                                       0,
                                       50,
                                       60};
    EXPECT_EQ(roundTrip(c, generation, "id", generation.id), generation);
    CraftDraftGenerationRow old{
        2, "2024-02-26", "2024-03-03", "UTC", 1, 0, {}, {}, {}, CraftDraftPhase::expired,
        3, false,        {},           4,     1, 2};
    EXPECT_EQ(roundTrip(c, old, "id", old.id), old);

    CraftProposalRow move{1,  1,  "move-1", CraftProposalKind::move,     0, 0, eventID, 100, 200, 300, 400,
                          {}, {}, {},       CraftProposalChoice::agreed, 1, 5, 6};
    EXPECT_EQ(roundTrip(c, move, "id", move.id), move);
    CraftProposalRow hold{2,   1,   "hold-1", CraftProposalKind::dependentHold, {}, 1, {}, {}, {}, {}, {},
                          500, 600, 9,        CraftProposalChoice::pending,     0,  5, 6};
    EXPECT_EQ(roundTrip(c, hold, "id", hold.id), hold);
    CraftProposalDependencyRow dependency{1, 2, 1};
    insertRecord(c, "craft_proposal_dependencies", dependency.encode());
    EXPECT_EQ(c.fetchOne<CraftProposalDependencyRow>(
                  "SELECT d.*, p.stable_key FROM craft_proposal_dependencies d JOIN craft_proposals p"
                  " ON p.id = d.proposal_id",
                  {}, &CraftProposalDependencyRow::decode),
              dependency);

    CraftHoldWriteRow fresh{1, 1,  2, CraftHoldWriteState::staged, 0, 0, {}, {}, {}, {}, {}, {}, 450, {},
                            0, {}, 70};
    EXPECT_EQ(roundTrip(c, fresh, "id", fresh.id), fresh);
    EXPECT_EQ(CraftHoldWriteRow::fetch(c, 1), fresh);
    EXPECT_EQ(CraftHoldWriteRow::fetch(c, 99), std::nullopt);
    c.run(
        "UPDATE craft_hold_writes SET state = 'deletion_observed', marker_version = 1,"
        " marker_nonce = 'n', calendar_id = 'cal', source_id = 's', start_ts = 500,"
        " end_ts = 600, receipt = 'r'");
    EXPECT_EQ(CraftHoldWriteRow::fetch(c, 1)->state, CraftHoldWriteState::deletionObserved);
    auto candidate =
        c.fetchOne<CraftMissingHoldCandidate>("SELECT w.*, 42 AS matched_event_id FROM craft_hold_writes w",
                                              {}, &CraftMissingHoldCandidate::decode);
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->eventID, 42);
    EXPECT_EQ(candidate->write.receipt, "r");

    CraftUnknownRecoveryCapsuleRow capsule{
        "nonce",      1,  "cal", "src", 500, 600, 100, "2024-03-05", 550, 0, CraftHoldWriteState::unknown,
        std::nullopt, 560};
    EXPECT_EQ(roundTrip(c, capsule, "marker_nonce", std::string("nonce")), capsule);
    EXPECT_EQ(CraftUnknownRecoveryCapsuleRow::fetch(c, "nonce"), capsule);
    EXPECT_EQ(CraftUnknownRecoveryCapsuleRow::fetch(c, "other"), std::nullopt);

    EXPECT_EQ(CraftLifecycleStateRow::fetch(c, 1),
              (CraftLifecycleStateRow{1, 0, CraftCleanupState::open, 0}));
    c.run("UPDATE craft_lifecycle_state SET cleanup_state = 'quiescing'");
    EXPECT_EQ(CraftLifecycleStateRow::fetch(c, 1)->cleanupState, CraftCleanupState::quiescing);
    EXPECT_EQ(CraftLifecycleStateRow::fetch(c, 2), std::nullopt);

    CraftDayPlanSeed seed{"2024-03-05", "2024-03-04", CraftInterval{1000, 2000}, 10, 5, 1800000, 3};
    CraftDayPlanRow plan = seed.row(1, 77);
    EXPECT_EQ(plan.envelopeStart, 1000);
    EXPECT_EQ(plan.envelopeEnd, 2000);
    EXPECT_EQ(roundTrip(c, plan, "day", std::string("2024-03-05")), plan);
  });
}

TEST_F(RecordRoundTripTest, RequiredNullsAndUnknownTextsAreDecodingErrors) {
  fixture.queue().write([&](Connection& c) {
    auto decodeBlock = [&](std::string_view select) {
      return c.fetchOne<BlockRow>(select, {}, &BlockRow::decode);
    };
    const std::string blockColumns =
        "1 AS start_ts, 2 AS end_ts, 'A' AS app_name, 'a' AS bundle_id, 'C' AS category,"
        " 'app' AS activity_type, '2024-03-05' AS day, 0 AS typing_seconds, 0 AS active_seconds,"
        " 0 AS media_seconds, 0 AS video_seconds, 0 AS ended_pulled";
    EXPECT_NO_THROW(decodeBlock("SELECT " + blockColumns));
    EXPECT_THROW(decodeBlock("SELECT NULL AS start_ts" + blockColumns.substr(blockColumns.find(','))),
                 DecodingError);
    EXPECT_THROW(decodeBlock("SELECT " + blockColumns.substr(0, blockColumns.rfind(','))),
                 DecodingError);  // ended_pulled missing

    auto decodeEvent = [&](const char* kind, const char* cause) {
      return c.fetchOne<DayEvent>(
          "SELECT 'd' AS day, ? AS kind, 1 AS start_ts, 2 AS end_ts, ? AS cause",
          sqlArguments(kind, cause == nullptr ? SqlValue{nullptr} : SqlValue{std::string(cause)}),
          &DayEvent::decode);
    };
    EXPECT_EQ(decodeEvent("unobserved", nullptr)->cause, std::nullopt);
    EXPECT_EQ(decodeEvent("unobserved", "crash")->cause, UnobservedCause::crash);
    EXPECT_THROW(decodeEvent("unobserved", "Sleep"), DecodingError);
    EXPECT_THROW(decodeEvent("Login", nullptr), DecodingError);
    EXPECT_EQ(unobservedCauseFromRaw("Sleep"), std::nullopt);

    auto decodeProposalKind = [&](const char* kind) {
      return c.fetchOne<CraftProposalRow>(
          "SELECT 1 AS id, 1 AS generation_id, 'k' AS stable_key, ? AS kind, 0 AS sort_index,"
          " 'pending' AS choice, 0 AS version, 0 AS created_at, 0 AS updated_at",
          sqlArguments(kind), &CraftProposalRow::decode);
    };
    EXPECT_EQ(decodeProposalKind("standalone_hold")->kind, CraftProposalKind::standaloneHold);
    EXPECT_THROW(decodeProposalKind("standaloneHold"), DecodingError);
    EXPECT_THROW(c.fetchOne<CraftLifecycleStateRow>(
                     "SELECT 1 AS id, 0 AS epoch, 'closed' AS cleanup_state, 0 AS version", {},
                     &CraftLifecycleStateRow::decode),
                 DecodingError);
    EXPECT_THROW(
        c.fetchOne<SiteMetadata>("SELECT 'x' AS domain, '' AS title, '' AS description, '' AS keywords,"
                                 " '' AS og_type, '' AS og_site_name, '' AS application_name,"
                                 " '{\"a\":1}' AS structured_data_types, 0 AS fetch_succeeded,"
                                 " 0 AS fetched_at, 1 AS fetch_attempts",
                                 {}, &SiteMetadata::decode),
        DecodingError);
    EXPECT_THROW(c.fetchOne<Thing>("SELECT 1 AS id, 'k' AS identity_key, NULL AS label, 'app' AS kind", {},
                                   &Thing::decode),
                 DecodingError);
  });
}

}  // namespace
}  // namespace orlune
