#include "database/upkeep/erase_all_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "database/days/civil_time_eras.h"
#include "database/meta_table.h"
#include "database/orlune_database.h"
#include "database/sql/sql_error.h"
#include "database/upkeep/deletion_scrub.h"
#include "database/upkeep/upkeep_fixtures.h"
#include "settings/meta_store.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::insertBlock;
using testing::TestDatabase;

constexpr std::int64_t kEraseNow = 1'710'000'000'000;

const std::vector<std::string> kAllTables = {"blocks",
                                             "things",
                                             "people",
                                             "person_aliases",
                                             "events",
                                             "craft_draft_generations",
                                             "craft_proposals",
                                             "civil_time_eras",
                                             "meta",
                                             "site_identity",
                                             "egress_log",
                                             "plan_labels",
                                             "you_profile_day_facts",
                                             "stream_membership_evidence",
                                             "day_rollups",
                                             "block_day_totals",
                                             "other_block_totals",
                                             "stream_ownership_revisions",
                                             "thing_revisions",
                                             "sqlite_master"};

// A database holding a little of everything an erase touches or keeps.
void seed(TestDatabase& db) {
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:a', 'A secret title', 'document')");
  insertBlock(db, {.thingID = 1});
  db.execute(
      "INSERT INTO people (id, kind, canonical, display_name, avatar_path, updated_at) VALUES "
      "(1, 'person', 'ann', 'Ann', '/avatars/person-1.png', 0), (2, 'person', 'bob', 'Bob', NULL, 0)");
  db.execute("INSERT INTO person_aliases (person_id, alias) VALUES (1, 'annie')");
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, availability, self_organized, updated_at) "
      "VALUES (1, 'e1', 'c', 'Review', '[]', 0, 1, '2024-03-05', 0, 'busy', 1, 0)");
  db.execute(
      "INSERT INTO craft_draft_generations (id, target_week_start, target_week_end, timezone_id, "
      "generator_version, evidence_revision, phase, created_at, updated_at) "
      "VALUES (1, '2024-03-04', '2024-03-10', 'UTC', 1, 0, 'provisional', 0, 0)");
  db.execute(
      "INSERT INTO craft_proposals (generation_id, stable_key, kind, sort_index, source_event_id, "
      "source_start, source_end, destination_start, destination_end, created_at, updated_at) "
      "VALUES (1, 'k', 'move', 0, 1, 0, 1, 2, 3, 0, 0)");
  db.execute(
      "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Europe/Berlin', 0, 1), "
      "('Asia/Tokyo', 1000, 0)");
  db.execute(
      "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, coverage_state) "
      "VALUES ('2024-03-05', 1, 0, 'covered')");
  db.execute(
      "INSERT INTO site_identity (domain, name, icon_path, updated_at) VALUES ('a.com', 'A', '/icons/a.png', "
      "0), "
      "('b.com', 'B', NULL, 0)");
  db.execute(
      "INSERT INTO egress_log (ts, purpose, host, bytes_received) VALUES (1, 'site-icon', 'a.com', 10)");
  db.execute(
      "INSERT INTO designation_overrides (kind, key, designation, updated_at) VALUES ('site', 'a.com', "
      "'personal', 0)");
  db.execute("INSERT INTO plan_labels (id, name, created_ts) VALUES (1, 'Deep', 0)");
  db.execute(
      "INSERT OR REPLACE INTO meta (key, value) VALUES ('youProfileAuthorityEpoch', '7'), "
      "('youProfileRawDetailSinceDay', '2024-01-01'), ('youProfileItemKeySalt', 'x'), "
      "('streamLinkerInputsDirty', '1'), ('modelUpdatedWeek', 'w'), ('modelAbsorbedThrough', '5'), "
      "('retentionDays', '30'), ('idleMinutes', '5')");
}

// The connection's setting, read through the pragma's table: a cached
// "PRAGMA secure_delete" keeps the value it was prepared with.
std::int64_t secureDelete(TestDatabase& db) {
  return db.count("SELECT secure_delete FROM pragma_secure_delete");
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EraseAllDataTest, RemovesRecordedContentAndVisitTracesAndKeepsSettings) {
  TestDatabase db;
  seed(db);
  const auto outcome = db.queue().write([](Connection& c) { return eraseAllData(kEraseNow, c); });
  EXPECT_EQ(outcome.avatarPaths, (std::vector<std::string>{"/avatars/person-1.png"}));
  EXPECT_EQ(outcome.iconPaths, (std::vector<std::string>{"/icons/a.png"}));
  // The hosts of the ledger, the sites' names and the designations tell
  // which sites were visited: they go with the days.
  for (const char* table : {"blocks", "things", "people", "person_aliases", "events",
                            "craft_draft_generations", "craft_proposals", "you_profile_day_facts",
                            "site_identity", "site_metadata", "egress_log", "designation_overrides"}) {
    EXPECT_EQ(db.count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM plan_labels"), 1);
  EXPECT_EQ(*db.text("SELECT group_concat(zone_id || ':' || from_ts || ':' || assumed) FROM civil_time_eras"),
            "Asia/Tokyo:0:0");
  const std::string now = std::to_string(kEraseNow);
  EXPECT_EQ(*db.text("SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM meta ORDER BY key)"),
            "erasedContentInFreePages=1,idleMinutes=5,observationRecordSince=" + now +
                ",retentionDays=30,youProfileAuthorityEpoch=8,"
                "youProfileEraseEpoch=1,youProfileFeatureAdoptedAt=" +
                now);
  EXPECT_EQ(secureDelete(db), 1);
}

// Overwriting freed pages is the connection's own setting, chosen once when
// the database opens; an erase leaves it as it found it.
TEST(EraseAllDataTest, LeavesTheConnectionsSecureDeleteSettingAlone) {
  const std::pair<const char*, std::int64_t> modes[] = {{"OFF", 0}, {"ON", 1}, {"FAST", 2}};
  for (const auto& [mode, reported] : modes) {
    TestDatabase db;
    seed(db);
    db.queue().writeWithoutTransaction(
        [&](Connection& c) { c.execute(std::string("PRAGMA secure_delete = ") + mode); });
    db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); });
    EXPECT_EQ(secureDelete(db), reported) << mode;
  }
}

TEST(EraseAllDataTest, WithoutErasThereIsNoneAfterwardsAndAnEpochAtTheLimitFailsTheErase) {
  TestDatabase db;
  db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM civil_time_eras"), 0);

  seed(db);
  db.execute("UPDATE meta SET value = '9223372036854775807' WHERE key = 'youProfileAuthorityEpoch'");
  EXPECT_THROW(db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); }), YouProfileMetaFailure);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks"), 1);
}

// Every trigger of the schema, as the erase must leave it.
std::string triggers(TestDatabase& db) {
  return *db.text(
      "SELECT group_concat(name || ':' || tbl_name || ':' || sql, char(10)) FROM "
      "(SELECT * FROM sqlite_master WHERE type = 'trigger' ORDER BY name)");
}

// Blocks, things and the stream evidence the triggers of those tables keep
// totals and revisions for.
void seedTriggerEffects(TestDatabase& db) {
  insertBlock(db, {.day = "2024-03-06", .category = "Other", .thingID = 1});
  insertBlock(db, {.day = "2024-03-07", .category = "Other", .appName = "Viewer"});
  db.execute(
      "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
      "evidence, ts) SELECT 1, 1, 'manual', start_ts, end_ts, '{}', 0 FROM blocks WHERE day = '2024-03-06'");
  db.execute("INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('unlink', 1, '{}', 0)");
  db.execute(
      "INSERT INTO block_focus_runs (day, revision, cut_key, runs) SELECT day, revision, 'k', x'00' "
      "FROM block_focus_revisions WHERE day = '2024-03-06'");
}

TEST(EraseAllDataTest, EmptiesWhatTheBlockTriggersKeepAndLeavesTheTriggersWorking) {
  TestDatabase db;
  seed(db);
  seedTriggerEffects(db);
  ASSERT_EQ(db.count("SELECT COUNT(*) FROM block_day_totals"), 3);
  ASSERT_EQ(db.count("SELECT COUNT(*) FROM other_block_totals"), 2);
  const std::string triggersBefore = triggers(db);
  const auto ownershipBefore = db.count("SELECT revision FROM stream_ownership_revisions");
  const auto thingsBefore = db.count("SELECT revision FROM thing_revisions");

  db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); });
  for (const char* table : {"block_day_totals", "other_block_totals", "block_focus_revisions",
                            "block_focus_runs", "stream_membership_evidence", "pins"}) {
    EXPECT_EQ(db.count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
  EXPECT_NE(db.count("SELECT revision FROM stream_ownership_revisions"), ownershipBefore);
  EXPECT_NE(db.count("SELECT revision FROM thing_revisions"), thingsBefore);
  EXPECT_EQ(triggers(db), triggersBefore);
  ASSERT_EQ(dropErasedFreePages(db.queue()), ErasedFreePages::dropped);
  EXPECT_EQ(triggers(db), triggersBefore);

  // The triggers run again for what is recorded after the erase.
  insertBlock(db, {.day = "2024-03-08", .category = "Other"});
  EXPECT_EQ(*db.text("SELECT day || ':' || blocks || ':' || recorded_ms FROM block_day_totals"),
            "2024-03-08:1:60000");
  EXPECT_EQ(*db.text("SELECT app_name || ':' || block_count FROM other_block_totals"), "Editor:1");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM block_focus_revisions WHERE day = '2024-03-08'"), 1);
  EXPECT_THROW(
      db.execute("INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, "
                 "day) VALUES (2, 1, 'a', 'b', 'Other', 'app', '2024-03-08')"),
      SqlError);
}

TEST(EraseAllDataTest, RenewsTheStreamOwnershipRevisionOnlyWhenSomethingWasOwned) {
  struct Case {
    const char* owned;
    const char* insert;  // none: nothing is owned
    bool renewed;
  };
  const Case cases[] = {
      {"nothing", nullptr, false},
      {"a membership",
       "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (1, 1, "
       "'anchor', 0)",
       true},
      {"evidence",
       "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
       "evidence, ts) VALUES (1, 1, 'manual', 0, 1, '{}', 0)",
       true},
  };
  for (const Case& c : cases) {
    TestDatabase db;
    seed(db);
    if (c.insert) db.execute(c.insert);
    const auto before = db.count("SELECT revision FROM stream_ownership_revisions");
    db.queue().write([](Connection& connection) { eraseAllData(kEraseNow, connection); });
    EXPECT_EQ(db.count("SELECT revision FROM stream_ownership_revisions") != before, c.renewed) << c.owned;
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership"), 0) << c.owned;
  }
}

TEST(EraseAllDataTest, IsAllOrNothing) {
  TestDatabase db;
  seed(db);
  seedTriggerEffects(db);
  // A failed erase also gives the connection its own secure_delete back.
  const int failures = testing::sweepMigratedFailures(
      db.queue(), [&] { return db.dump(kAllTables) + "secure_delete=" + std::to_string(secureDelete(db)); },
      [&] { db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); }); });
  EXPECT_GT(failures, 45);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks"), 0);
  EXPECT_EQ(secureDelete(db), 1);
}

// A database with 50 blocks whose window titles hold the secret, all of it
// checkpointed into the file.
struct SecretJournal {
  testing::TempDir dir;
  std::filesystem::path file = dir / "journal.db";
  std::filesystem::path wal = std::filesystem::path(file.string() + "-wal");
  std::string secret = "zebra-secret-" + std::string(2000, 'q');

  std::unique_ptr<OrluneDatabase> open() const {
    DatabaseOpenContext context;
    context.nowMs = [] { return kEraseNow; };
    context.currentCalendar = [] { return Calendar::utc(); };
    return OrluneDatabase::open(file, context);
  }
  void record(OrluneDatabase& db) const {
    db.writer().write([&](Connection& c) {
      for (int i = 0; i < 50; ++i) {
        const auto id = insertBlock(c, {});
        c.run("UPDATE blocks SET window_title = ? WHERE id = ?", sqlArguments(secret, id));
      }
    });
    db.writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  bool fileHoldsSecret() const {
    for (const auto& path : {file, wal}) {
      if (fileBytes(path).find("zebra-secret") != std::string::npos) return true;
    }
    return false;
  }
};

TEST(EraseAllDataTest, AfterTheScrubNoErasedTextIsLeftInTheFiles) {
  const SecretJournal journal;
  auto db = journal.open();
  journal.record(*db);
  ASSERT_TRUE(journal.fileHoldsSecret());

  db->writer().write([](Connection& c) { eraseAllData(kEraseNow, c); });
  EXPECT_TRUE(scrubErasedContent(db->writer()));
  EXPECT_EQ(std::filesystem::file_size(journal.wal), 0u);
  EXPECT_FALSE(journal.fileHoldsSecret());
  EXPECT_EQ(db->writer().read([](Connection& c) { return c.queryInt64("PRAGMA freelist_count"); }), 0);
  EXPECT_EQ(dropErasedFreePages(db->writer()), ErasedFreePages::noneLeft);
}

// The erase's freed pages still hold its rows until they are dropped: when
// the app ends before that, the next open drops them.
TEST(EraseAllDataTest, AnEraseWhoseFreedPagesWereNotDroppedIsScrubbedAtTheNextOpen) {
  const SecretJournal journal;
  {
    auto db = journal.open();
    journal.record(*db);
    db->writer().write([](Connection& c) { eraseAllData(kEraseNow, c); });
  }
  ASSERT_TRUE(journal.fileHoldsSecret());
  auto db = journal.open();
  EXPECT_FALSE(journal.fileHoldsSecret());
  EXPECT_EQ(db->writer().read([](Connection& c) { return readMetaValue(c, kErasedFreePagesKey); }),
            std::nullopt);
  EXPECT_EQ(db->writer().read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM blocks"); }), 0);
}

// A reader in the middle of a transaction neither stops the rebuild nor
// sees it; once it has ended, the checkpoint leaves none of the erase.
TEST(EraseAllDataTest, TheFreedPagesAreDroppedWhileAReaderKeepsItsSnapshot) {
  const SecretJournal journal;
  auto db = journal.open();
  journal.record(*db);
  db->readers().read([&](Connection& reader) {
    EXPECT_EQ(reader.queryInt64("SELECT COUNT(*) FROM blocks"), 50);
    db->writer().write([](Connection& c) { eraseAllData(kEraseNow, c); });
    EXPECT_EQ(dropErasedFreePages(db->writer()), ErasedFreePages::dropped);
    EXPECT_EQ(reader.queryInt64("SELECT COUNT(*) FROM blocks WHERE length(window_title) > 2000"), 50);
  });
  EXPECT_TRUE(checkpointDeletedContent(db->writer()));
  EXPECT_FALSE(journal.fileHoldsSecret());
}

// The rebuild changes no row that the erase kept.
TEST(EraseAllDataTest, DroppingTheFreedPagesKeepsEveryRowLeft) {
  TestDatabase db;
  seed(db);
  seedTriggerEffects(db);
  db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); });
  std::vector<std::string> tables;
  db.queue().read([&](Connection& c) {
    c.forEach(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('meta', 'sqlite_sequence') "
        "ORDER BY name",
        {}, [&](const Row& row) { tables.push_back(row.text("name")); });
  });
  ASSERT_GT(tables.size(), 50u);
  const std::string kept = db.dump(tables);
  const std::string meta = *db.text(
      "SELECT group_concat(key || '=' || value) FROM meta WHERE key <> "
      "'erasedContentInFreePages'");
  const auto stamps = [&] {
    return *db.text(
        "SELECT user_version || ':' || application_id FROM pragma_user_version, "
        "pragma_application_id");
  };
  const std::string stampsBefore = stamps();
  ASSERT_EQ(dropErasedFreePages(db.queue()), ErasedFreePages::dropped);
  EXPECT_EQ(db.dump(tables), kept);
  EXPECT_EQ(*db.text("SELECT group_concat(key || '=' || value) FROM meta"), meta);
  EXPECT_EQ(stamps(), stampsBefore);
}

// A rebuild that fails keeps the mark and is reported; the next one runs.
TEST(EraseAllDataTest, AFailedDropOfTheFreedPagesIsReportedAndTriedAgain) {
  TestDatabase db;
  seed(db);
  db.queue().write([](Connection& c) { eraseAllData(kEraseNow, c); });
  int failures = 0;
  for (int n = 1; n < 20; ++n) {
    db.queue().failStatementAfter(n, SQLITE_IOERR);
    const auto result = dropErasedFreePages(db.queue());
    db.queue().clearInjectedFailure();
    if (result != ErasedFreePages::failed) {
      EXPECT_EQ(result, ErasedFreePages::dropped) << n;
      break;
    }
    ++failures;
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'erasedContentInFreePages'"), 1) << n;
  }
  EXPECT_GE(failures, 3);  // the read of the mark, the rebuild and the removal of the mark
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'erasedContentInFreePages'"), 0);
  EXPECT_EQ(db.count("PRAGMA freelist_count"), 0);
}

// Another connection's checkpoint of the log (the background checkpointer's,
// after a large deletion) makes the truncating one busy at once; it is tried
// again until that one has finished.
TEST(DeletionScrubTest, TheCheckpointWaitsForOneAlreadyRunning) {
  TestDatabase db;
  seed(db);
  auto reader = Connection::open(db.path(), {});
  reader->execute("BEGIN");
  ASSERT_EQ(reader->queryInt64("SELECT COUNT(*) FROM people"), 2);
  db.execute("DELETE FROM person_aliases");

  // A full checkpoint waits, holding the checkpoint lock, for the reader of
  // the older snapshot, until that reader is done.
  struct Waiting {
    std::atomic<bool> checkpointing{false};
    std::atomic<bool> readerDone{false};
  } waiting;
  auto other = Connection::open(db.path(), {});
  sqlite3_busy_handler(
      other->handle(),
      [](void* state, int) {
        auto& w = *static_cast<Waiting*>(state);
        w.checkpointing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
      },
      &waiting);
  std::thread running(
      [&] { sqlite3_wal_checkpoint_v2(other->handle(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr); });
  while (!waiting.checkpointing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread finishing([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reader->execute("COMMIT");
    waiting.readerDone = true;
  });
  EXPECT_TRUE(checkpointDeletedContent(db.queue()));
  EXPECT_TRUE(waiting.readerDone);
  finishing.join();
  running.join();
  EXPECT_EQ(std::filesystem::file_size(db.path().string() + "-wal"), 0u);
}

TEST(DeletionScrubTest, DeletesOnlyEntriesDirectlyInsideTheAvatarFolder) {
  testing::TempDir dir;
  const auto avatars = dir / "avatars";
  std::filesystem::create_directories(avatars / "sub");
  for (auto path : {avatars / "person-1.png", avatars / "sub" / "person-2.png", dir / "outside.png"}) {
    std::ofstream(path) << "x";
  }
  std::filesystem::create_symlink(dir / "outside.png", avatars / "link.png");
  const std::vector<std::string> paths = {
      (avatars / "person-1.png").string(),       (avatars / "sub" / "person-2.png").string(),
      (avatars / ".." / "outside.png").string(), (avatars / "sub").string(),
      (avatars / "link.png").string(),           "person-1.png",
      (avatars / "missing.png").string()};
  EXPECT_EQ(deleteAvatarFiles(avatars.string() + "/", paths), 2u);
  EXPECT_FALSE(std::filesystem::exists(avatars / "person-1.png"));
  EXPECT_FALSE(std::filesystem::is_symlink(avatars / "link.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "outside.png"));
  EXPECT_TRUE(std::filesystem::exists(avatars / "sub" / "person-2.png"));
}

// The files an erase names go only from our own avatar and icon folders
// inside the data folder; a stored path reaching anywhere else, the
// database beside them included, leaves its file alone.
TEST(DeletionScrubTest, DeletesErasedFilesOnlyInsideTheirOwnFoldersOfTheDataFolder) {
  testing::TempDir dir;
  const auto data = dir / "data";
  const auto avatars = data / "avatars";
  const auto icons = data / "favicons";
  const auto outside = dir / "outside";
  for (const auto& folder : {avatars / "sub", icons, outside}) std::filesystem::create_directories(folder);
  for (const auto& file : {avatars / "person-1.png", avatars / "sub" / "person-2.png", icons / "a.com.png",
                           icons / "b.com.png", data / "orlune.db", outside / "precious.png"}) {
    std::ofstream(file) << "x";
  }
  std::filesystem::create_symlink(outside / "precious.png", icons / "link.png");
  std::filesystem::create_symlink(outside, avatars / "away");
  EraseOutcome outcome;
  outcome.avatarPaths = {(avatars / "person-1.png").string(),
                         (avatars / "sub" / "person-2.png").string(),
                         (avatars / ".." / "orlune.db").string(),
                         (avatars / "away" / "precious.png").string(),
                         (icons / "b.com.png").string(),
                         (avatars / "sub").string(),
                         "person-1.png"};
  outcome.iconPaths = {(icons / "a.com.png").string(), (icons / "link.png").string(),
                       (icons / "missing.png").string(), (outside / "precious.png").string()};
  const ErasedFileFolders folders{data, avatars, icons};
  EXPECT_EQ(deleteErasedFiles(folders, outcome), 3u);
  EXPECT_FALSE(std::filesystem::exists(avatars / "person-1.png"));
  EXPECT_FALSE(std::filesystem::exists(icons / "a.com.png"));
  EXPECT_FALSE(std::filesystem::is_symlink(icons / "link.png"));
  for (const auto& kept : {avatars / "sub" / "person-2.png", data / "orlune.db", outside / "precious.png",
                           icons / "b.com.png"}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  }

  // An icon folder that is a link to elsewhere is not ours to empty.
  std::filesystem::remove_all(icons);
  std::filesystem::create_symlink(outside, icons);
  outcome = {{}, {(icons / "precious.png").string()}};
  EXPECT_EQ(deleteErasedFiles(folders, outcome), 0u);
  EXPECT_TRUE(std::filesystem::exists(outside / "precious.png"));
}

}  // namespace
}  // namespace orlune
