#include "model/streams/stream_rederivation.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "things/web_identity_keys.h"
#include "model_update_test_support.h"

namespace orlune {
namespace {

constexpr std::int64_t kRederiveDay1 = 1'709'510'400'000;  // 2024-03-04 00:00 UTC
constexpr std::int64_t kRederiveHour = 3'600'000;
constexpr std::int64_t kRederiveNow = kRederiveDay1 + 10 * 24 * kRederiveHour;

struct RecordingAttributionMerges final : StreamAttributionMerger {
  void mergeStream(std::int64_t oldID, std::int64_t newID, Connection&) override {
    calls.emplace_back(oldID, newID);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
};

class StreamRederivationTest : public ::testing::Test {
 protected:
  StreamRederivationTest()
      : scheduler(db.queue(), Calendar::utc(), 2, [] { return kRederiveNow; }, {rollups, holds, taskGroups}),
        linker(db.queue(), Calendar::utc(), [] { return kRederiveNow; }, {merges, profileDays, scheduler}),
        rederivation(
            db.queue(), Calendar::utc(), 2, [] { return kRederiveNow; }, [this] { return legacyPending; },
            {linker, rollups, holds, attributions, logger}) {}

  std::optional<std::string> meta(const std::string& key) {
    return db.text("SELECT value FROM meta WHERE key = '" + key + "'");
  }
  std::string everything() {
    return db.dump({"things", "pins", "streams", "stream_membership", "stream_membership_evidence", "meta",
                    "hold_attainment", "day_rollups", "craft_evidence_state", "stream_profile"});
  }
  std::int64_t thing(const std::string& key, const std::string& label, std::optional<std::string> anchors) {
    return db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO things (identity_key, label, kind, anchors) VALUES (?, ?, 'document', ?)", key,
                label, anchors);
      return c.lastInsertRowId();
    });
  }
  void rollup(const std::string& day, std::optional<std::string> topStreams) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
          "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
          "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts, top_streams) "
          "VALUES (?, 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0, ?)",
          day, topStreams);
    });
  }
  void hold(std::int64_t eventID, std::optional<std::int64_t> stream) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, intended_stream_id, "
          "hold_ms, "
          "active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at) "
          "VALUES (?, ?, '2024-03-01', 0, ?, 0, 0, 0, 0, 0, 0, 0)",
          eventID, "event-" + std::to_string(eventID), stream);
    });
  }
  std::optional<std::string> holdStream(std::int64_t eventID) {
    return db.text("SELECT CAST(intended_stream_id AS TEXT) FROM hold_attainment WHERE event_id = " +
                   std::to_string(eventID));
  }
  std::string currentFingerprint() {
    return db.queue().read([](Connection& c) { return StreamLinker::loadInputs(c).fingerprint(); });
  }

  // A repository worked on in two things over two days, stored under an
  // anchor from before, and a stream that named that old anchor.
  void addOldLedgerModel() {
    ledgerAnchor = EntityResolver::repoAnchors("acme/ledger").at(0);
    const auto repo = thing("repo:github.com/acme/ledger", "ledger", R"(["old-ledger"])");
    const auto pr = thing("pr:github.com/acme/ledger/12", "Fix totals", R"(["old-ledger"])");
    thing("repo:github.com/acme", "acme", R"(["old-acme"])");  // ownerless now
    const std::int64_t nine = kRederiveDay1 + 9 * kRederiveHour;
    db.addThingBlock(repo, nine, nine + kRederiveHour, "2024-03-04");
    db.addThingBlock(pr, nine + kRederiveHour, nine + 2 * kRederiveHour, "2024-03-04");
    db.addThingBlock(repo, nine + 24 * kRederiveHour, nine + 25 * kRederiveHour, "2024-03-05");
    db.addThingBlock(pr, nine + 25 * kRederiveHour, nine + 26 * kRederiveHour, "2024-03-05");
    oldLedger = db.addStream("old-ledger", "Ledger");
    oldAcme = db.addStream("old-acme", "Acme");
    db.own(repo, oldLedger);
  }

  testing::ModelTestDatabase db;
  testing::RecordingRollups rollups;
  testing::RecordingHolds holds;
  testing::RecordingTaskGroups taskGroups;
  testing::RecordingProfileDays profileDays;
  testing::NoAttributionMerges merges;
  RecordingAttributionMerges attributions;
  std::shared_ptr<MemoryLogBackend> backend = std::make_shared<MemoryLogBackend>();
  Logger logger{backend};
  bool legacyPending = false;
  ModelUpdateScheduler scheduler;
  StreamLinker linker;
  StreamRederivation rederivation;
  std::string ledgerAnchor;
  std::int64_t oldLedger = 0, oldAcme = 0;
};

TEST_F(StreamRederivationTest, CurrentMarkerOrPendingLegacyImportWritesNothing) {
  addOldLedgerModel();
  db.execute("INSERT INTO meta (key, value) VALUES ('streamModelRederived', '8')");
  auto before = everything();
  EXPECT_FALSE(rederivation.rederiveIfNeeded());
  EXPECT_EQ(everything(), before);

  db.execute("UPDATE meta SET value = '7' WHERE key = 'streamModelRederived'");
  legacyPending = true;
  before = everything();
  EXPECT_FALSE(rederivation.rederiveIfNeeded());
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(meta("streamModelRederived"), "7");
}

TEST_F(StreamRederivationTest, EmptyDatabaseCompletesAndMarks) {
  db.execute("INSERT INTO meta (key, value) VALUES ('taskGroupsRederived', '3')");
  std::vector<int> steps;
  EXPECT_TRUE(rederivation.rederiveIfNeeded([&](int step, int count) {
    EXPECT_EQ(count, StreamRederivation::kStepCount);
    steps.push_back(step);
  }));
  EXPECT_EQ(steps.size(), 15U);
  EXPECT_EQ(steps.back(), 15);
  EXPECT_EQ(meta("streamModelRederived"), "8");
  EXPECT_EQ(meta("taskGroupsRederived"), std::nullopt);
  EXPECT_EQ(db.text("SELECT revision || '@' || updated_at FROM craft_evidence_state WHERE id = 1"),
            "1@" + std::to_string(kRederiveNow));
  EXPECT_EQ(meta("streamLinkerInputFingerprint"), currentFingerprint());
  EXPECT_TRUE(backend->records().empty());
  // Marked: a second launch does nothing.
  EXPECT_FALSE(rederivation.rederiveIfNeeded());
}

TEST_F(StreamRederivationTest, CarriesStreamIDsOverToTheirReplacements) {
  addOldLedgerModel();
  hold(1, oldLedger);
  hold(2, oldAcme);
  hold(3, std::nullopt);
  db.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
  rollup("2024-03-04", R"([{"id":1,"ms":5}])");  // a day with blocks: recomputed
  rollup("2024-03-01", std::nullopt);
  rollup("2024-03-02", "not json");

  ASSERT_TRUE(rederivation.rederiveIfNeeded());

  const auto replacement = db.count("SELECT id FROM streams WHERE anchor_key = '" + ledgerAnchor + "'");
  ASSERT_GT(replacement, 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM streams WHERE id IN (" + std::to_string(oldLedger) + "," +
                     std::to_string(oldAcme) + ")"),
            0);
  EXPECT_EQ(holdStream(1), std::to_string(replacement));
  EXPECT_EQ(holdStream(2), std::nullopt);
  EXPECT_EQ(holdStream(3), std::nullopt);
  EXPECT_EQ(attributions.calls,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{oldLedger, replacement}}));
  EXPECT_EQ(rollups.days, (std::vector<std::string>{"2024-03-04"}));
  EXPECT_EQ(db.text("SELECT top_streams FROM day_rollups WHERE day = '2024-03-01'"), std::nullopt);
  EXPECT_EQ(db.text("SELECT top_streams FROM day_rollups WHERE day = '2024-03-02'"), "[]");
  ASSERT_EQ(holds.calls.size(), 1U);
  EXPECT_EQ(holds.calls[0], (std::vector<std::string>{"2024-03-01"}));
  EXPECT_EQ(meta("streamLinkerInputsDirty"), std::nullopt);
  EXPECT_EQ(meta("streamLinkerInputFingerprint"), currentFingerprint());
  ASSERT_EQ(backend->records().size(), 1U);
  EXPECT_EQ(backend->records()[0],
            (LogRecord{LogCategory::Model, LogLevel::Info,
                       "Repository re-derivation left 1 ownerless identities unlinked"}));
  EXPECT_EQ(db.text("SELECT anchors FROM things WHERE identity_key = 'repo:github.com/acme/ledger'"),
            "[\"" + ledgerAnchor + "\"]");
}

TEST_F(StreamRederivationTest, TopStreamsOfDaysWithoutBlocksFollowTheReplacements) {
  addOldLedgerModel();
  const auto stray = db.addStream("stray-old", "Stray");  // deleted, no replacement
  const auto kept = db.addStream("kept-by-user", "Mine");
  db.execute("UPDATE streams SET named_by = 'user' WHERE id = " + std::to_string(kept));
  db.execute(
      "UPDATE things SET anchors = '[\"old-ledger\",\"old-ledger-2\"]' WHERE identity_key LIKE 'pr:%'");
  const auto oldLedger2 = db.addStream("old-ledger-2", "Ledger 2");
  const auto id = [](std::int64_t v) { return std::to_string(v); };
  rollup("2024-03-01", "[{\"id\":" + id(oldLedger) + ",\"ms\":100},{\"id\":" + id(oldLedger2) +
                           ",\"ms\":50},{\"id\":" + id(stray) + ",\"ms\":500},{\"id\":" + id(kept) +
                           ",\"ms\":120},{\"id\":999,\"ms\":7}]");

  ASSERT_TRUE(rederivation.rederiveIfNeeded());

  const auto replacement = db.count("SELECT id FROM streams WHERE anchor_key = '" + ledgerAnchor + "'");
  EXPECT_EQ(db.text("SELECT top_streams FROM day_rollups WHERE day = '2024-03-01'"),
            "[{\"id\":" + id(replacement) + ",\"ms\":150},{\"id\":" + id(kept) + ",\"ms\":120}]");
}

TEST_F(StreamRederivationTest, TopStreamsKeepTheFiveLongest) {
  std::string json = "[";
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 7; ++i) {
    const auto s = db.addStream("user-" + std::to_string(i), "S");
    ids.push_back(s);
    json += std::string(i ? "," : "") + "{\"ms\":" + std::to_string(i % 3 == 0 ? 10 : i) +
            ",\"id\":" + std::to_string(s) + "}";
  }
  db.execute("UPDATE streams SET named_by = 'user'");
  rollup("2024-03-01", json + "]");
  ASSERT_TRUE(rederivation.rederiveIfNeeded());
  const auto entry = [&](int i, int ms) {
    return "{\"id\":" + std::to_string(ids[static_cast<std::size_t>(i)]) + ",\"ms\":" + std::to_string(ms) +
           "}";
  };
  // ms 10, 10, 10 (ids ascending), then 5, 4.
  EXPECT_EQ(db.text("SELECT top_streams FROM day_rollups WHERE day = '2024-03-01'"),
            "[" + entry(0, 10) + "," + entry(3, 10) + "," + entry(6, 10) + "," + entry(5, 5) + "," +
                entry(4, 4) + "]");
}

TEST_F(StreamRederivationTest, AFailureAnywhereRollsEverythingBack) {
  addOldLedgerModel();
  hold(1, oldLedger);
  rollup("2024-03-01", R"([{"id":1,"ms":5}])");
  db.addPinRow("merge", std::nullopt, R"({"from":"old-ledger","into":"gone"})", 1);
  db.execute("INSERT INTO meta (key, value) VALUES ('taskGroupsRederived', '3')");
  const int failures = testing::sweepMigratedFailures(
      db.queue(), [&] { return everything(); },
      [&] {
        db.queue().write([&](Connection& c) { rederivation.runAndMark(c, kRederiveNow, Calendar::utc()); });
      });
  EXPECT_GT(failures, 20);
  EXPECT_EQ(meta("streamModelRederived"), "8");
  EXPECT_EQ(meta("taskGroupsRederived"), std::nullopt);
}

TEST_F(StreamRederivationTest, AFailedLaunchIsLoggedAndRetriedNextLaunch) {
  addOldLedgerModel();
  db.execute("ALTER TABLE craft_proposals RENAME TO craft_proposals_away");
  const auto before = everything();
  EXPECT_FALSE(rederivation.rederiveIfNeeded());
  EXPECT_EQ(everything(), before);
  ASSERT_FALSE(backend->records().empty());
  const auto last = backend->records().back();
  EXPECT_EQ(last.level, LogLevel::Error);
  EXPECT_TRUE(last.message.starts_with("Stream re-derivation failed (")) << last.message;
  EXPECT_TRUE(last.message.ends_with("); retrying next launch")) << last.message;

  db.execute("ALTER TABLE craft_proposals_away RENAME TO craft_proposals");
  EXPECT_TRUE(rederivation.rederiveIfNeeded());
  EXPECT_EQ(meta("streamModelRederived"), "8");
}

}  // namespace
}  // namespace orlune
