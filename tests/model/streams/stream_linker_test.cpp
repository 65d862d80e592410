#include "model/streams/stream_linker.h"

#include <gtest/gtest.h>

#include "database/writes/craft_evidence_revision.h"
#include "model_update_test_support.h"

namespace orlune {
namespace {

using testing::ModelTestDatabase;

constexpr std::int64_t kLinkDay1 = 1'709'510'400'000;  // 2024-03-04 00:00 UTC
constexpr std::int64_t kLinkDay = 86'400'000;
constexpr std::int64_t kLinkMinute = 60'000;
constexpr std::int64_t kLinkNow = kLinkDay1 + 10 * kLinkDay;

class StreamLinkerTest : public ::testing::Test {
 protected:
  StreamLinkerTest()
      : scheduler(db.queue(), Calendar::utc(), 2, [] { return kLinkNow; }, {rollups, holds, taskGroups}),
        linker(db.queue(), Calendar::utc(), [] { return kLinkNow; }, {merges, profileDays, scheduler}) {}

  std::optional<std::string> meta(const std::string& key) {
    return db.text("SELECT value FROM meta WHERE key = '" + key + "'");
  }
  std::string currentFingerprint() {
    return db.queue().read([](Connection& c) { return StreamLinker::loadInputs(c).fingerprint(); });
  }
  bool relinkWith(const StreamLinker::Relink& relink) {
    return db.queue().write([&](Connection& c) {
      return StreamLinker::relinkIfInputsChanged(c, kLinkNow, Calendar::utc(), relink);
    });
  }
  // Two anchored things worked on over two days, a scratch thing that
  // received a copy from one of them, and an anchored thing seen only once.
  void addLedgerWork() {
    spec = db.addThing("Ledger spec", {"ledger"}, "work/ledger");
    notes = db.addThing("Ledger notes", {"ledger"});
    scratch = db.addThing("Scratch pad");
    lonely = db.addThing("Lonely", {"lonely"});
    const std::int64_t nine = kLinkDay1 + 9 * 60 * kLinkMinute;
    db.addThingBlock(spec, nine, nine + 20 * kLinkMinute, "2024-03-04");
    db.addThingBlock(notes, nine + 60 * kLinkMinute, nine + 70 * kLinkMinute, "2024-03-04");
    db.addThingBlock(spec, nine + kLinkDay, nine + kLinkDay + 20 * kLinkMinute, "2024-03-05");
    db.addThingBlock(scratch, nine + kLinkDay + 20 * kLinkMinute, nine + kLinkDay + 25 * kLinkMinute,
                     "2024-03-05");
    db.addThingBlock(lonely, nine + 2 * kLinkDay, nine + 2 * kLinkDay + kLinkMinute, "2024-03-06");
    db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (?, '2024-03-05', ?, ?)",
                nine + kLinkDay + 21 * kLinkMinute, std::string("doc:Ledger spec"),
                std::string("doc:Scratch pad"));
    });
  }
  // The model's rows; evidence without its ids, which every relink renews.
  std::string model() {
    return db.dump({"streams", "stream_membership"}) +
           db.text(
                 "SELECT group_concat(stream_id || '|' || thing_id || '|' || method || '|' || "
                 "IFNULL(interval_start, '') || '|' || IFNULL(interval_end, '') || '|' || evidence || '|' || "
                 "ts, "
                 "' ') FROM (SELECT * FROM stream_membership_evidence ORDER BY id)")
               .value_or("");
  }

  ModelTestDatabase db;
  testing::RecordingRollups rollups;
  testing::RecordingHolds holds;
  testing::RecordingTaskGroups taskGroups;
  testing::RecordingProfileDays profileDays;
  testing::NoAttributionMerges merges;
  ModelUpdateScheduler scheduler;
  StreamLinker linker;
  std::int64_t spec = 0, notes = 0, scratch = 0, lonely = 0;
};

TEST(StreamLinkerInputsTest, FingerprintText) {
  StreamLinker::Inputs inputs{true, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(inputs.fingerprint(), "8:1:1:2:3:4:5:6:7:8");
  inputs.inputsDirty = false;
  inputs.maxBlockID = -2;
  EXPECT_EQ(inputs.fingerprint(), "8:0:1:-2:3:4:5:6:7:8");
  EXPECT_EQ(StreamLinker::Inputs{}.fingerprint(), "8:0:0:0:0:0:0:0:0:0");
}

TEST_F(StreamLinkerTest, FingerprintLifecycle) {
  int relinks = 0;
  const auto counting = [&](Connection&, std::int64_t, const Calendar&) { ++relinks; };
  addLedgerWork();
  db.execute("INSERT INTO pins (kind, payload, created_ts) VALUES ('unlink', '{}', 1), ('rename', '{}', 1)");
  EXPECT_TRUE(relinkWith(counting));
  EXPECT_EQ(meta("streamLinkerInputFingerprint"), "8:0:5:5:4:4:1:1:1:1");
  EXPECT_FALSE(relinkWith(counting));
  EXPECT_EQ(relinks, 1);

  // The flag alone forces one relink; the key is deleted, not set to "0".
  db.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
  EXPECT_TRUE(relinkWith(counting));
  EXPECT_EQ(meta("streamLinkerInputsDirty"), std::nullopt);
  EXPECT_FALSE(relinkWith(counting));

  // Any other prefix never matches.
  db.execute("UPDATE meta SET value = '9' || substr(value, 2) WHERE key = 'streamLinkerInputFingerprint'");
  EXPECT_TRUE(relinkWith(counting));

  // A trigger that fires during the relink still ends clean.
  db.execute("DELETE FROM meta WHERE key = 'streamLinkerInputFingerprint'");
  EXPECT_TRUE(relinkWith([&](Connection& c, std::int64_t, const Calendar&) {
    c.runWith("UPDATE blocks SET end_ts = end_ts + 1 WHERE id = 1");
    ++relinks;
  }));
  EXPECT_EQ(meta("streamLinkerInputsDirty"), std::nullopt);
  EXPECT_FALSE(relinkWith(counting));

  // A failing relink leaves the fingerprint and the flag as they were.
  const auto stored = meta("streamLinkerInputFingerprint");
  db.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
  EXPECT_THROW(relinkWith([](Connection& c, std::int64_t, const Calendar&) {
                 c.execute("DELETE FROM meta WHERE key = 'streamLinkerInputsDirty'");
                 throw std::runtime_error("relink failed");
               }),
               std::runtime_error);
  EXPECT_EQ(meta("streamLinkerInputFingerprint"), stored);
  EXPECT_EQ(meta("streamLinkerInputsDirty"), "1");
  EXPECT_EQ(relinks, 4);
}

TEST_F(StreamLinkerTest, ADeleteFollowedByAnInsertAlwaysChangesTheFingerprint) {
  // Ids are never reused, so replacing the newest row still shows.
  addLedgerWork();
  for (const std::string table : {"things", "blocks", "copy_edges"}) {
    const auto before = currentFingerprint();
    db.execute("CREATE TEMP TABLE copy AS SELECT * FROM " + table + " WHERE id = (SELECT MAX(id) FROM " +
               table + ")");
    db.execute("DELETE FROM " + table + " WHERE id = (SELECT MAX(id) FROM " + table + ")");
    db.execute("UPDATE temp.copy SET id = NULL");
    db.execute("INSERT INTO " + table + " SELECT * FROM temp.copy");
    db.execute("DROP TABLE temp.copy");
    EXPECT_NE(currentFingerprint(), before) << table;
  }
}

TEST_F(StreamLinkerTest, RelinkBuildsNamedStreamsAndASecondRelinkChangesNothing) {
  addLedgerWork();
  db.execute(
      "INSERT INTO craft_evidence_state (id, revision, updated_at) VALUES (1, 0, 0) ON CONFLICT DO NOTHING");
  const auto revision = [&] {
    return db.queue().read([](Connection& c) { return craftEvidenceRevision(c); });
  };
  const auto before = revision();
  EXPECT_TRUE(linker.relinkIfInputsChanged());

  EXPECT_EQ(db.text("SELECT anchor_key || '|' || name || '|' || name_rung || '|' || status FROM streams"),
            "ledger|work/ledger|anchor|active");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM streams"), 1);
  EXPECT_EQ(
      db.text("SELECT group_concat(thing_id || ':' || evidence, ' ') FROM (SELECT * FROM stream_membership "
              "ORDER BY thing_id)"),
      std::to_string(spec) + ":anchor " + std::to_string(notes) + ":anchor " + std::to_string(scratch) +
          ":copy-edge");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership_evidence WHERE method = 'copy-edge'"), 1);
  EXPECT_EQ(profileDays.calls, (std::vector<std::vector<std::string>>{{"2024-03-04", "2024-03-05"}}));
  EXPECT_EQ(taskGroups.calls, (std::vector<std::vector<std::string>>{{"2024-03-04", "2024-03-05"}}));
  EXPECT_EQ(revision(), before + 1);
  EXPECT_FALSE(linker.relinkIfInputsChanged());

  // A forced second relink over the same inputs changes no row and no day.
  const auto stored = model();
  db.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
  EXPECT_TRUE(linker.relinkIfInputsChanged());
  EXPECT_EQ(model(), stored);
  EXPECT_EQ(profileDays.calls.size(), 1u);
  EXPECT_EQ(taskGroups.calls.size(), 1u);
  EXPECT_EQ(revision(), before + 1);
}

TEST_F(StreamLinkerTest, WithoutAnchoredThingsEveryStreamTurnsDormant) {
  const auto old = db.addStream("old", "Old");
  const auto thing = db.addThing("Plain");
  db.own(thing, old);
  db.addThingBlock(thing, kLinkDay1, kLinkDay1 + kLinkMinute, "2024-03-04");
  db.execute("INSERT INTO stream_membership_evidence (stream_id, thing_id, method, evidence, ts) VALUES (" +
             std::to_string(old) + ", " + std::to_string(thing) + ", 'anchor', 'x', 0)");
  EXPECT_TRUE(linker.relinkIfInputsChanged());
  EXPECT_EQ(db.text("SELECT status FROM streams"), "dormant");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_edits WHERE kind = 'dormant'"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership_evidence"), 0);
  EXPECT_EQ(profileDays.calls, (std::vector<std::vector<std::string>>{{"2024-03-04"}}));
}

// The maintenance relink commits the streams and the days whose owner
// changed, and works those days off afterwards: a quit before (keepGoing
// false) leaves them queued, and the next pass, with nothing to relink,
// finishes them and the stream profiles.
TEST_F(StreamLinkerTest, TheDaysARelinkChangesWaitInTheFileUntilAPassWorksThemOff) {
  bool keepGoing = false;
  StreamLinker quitting(
      db.queue(), Calendar::utc(), [] { return kLinkNow; },
      {merges, profileDays, scheduler, nullptr, nullptr, nullptr, [&] { return keepGoing; }});
  addLedgerWork();
  EXPECT_TRUE(quitting.relinkIfInputsChanged());
  EXPECT_EQ(db.text("SELECT anchor_key FROM streams"), "ledger");
  EXPECT_TRUE(taskGroups.calls.empty());
  EXPECT_EQ(meta("streamReownedDaysAwaitingRefresh"), "2024-03-04,2024-03-05");
  EXPECT_EQ(meta("streamProfilesAwaitRebuild"), "1");

  keepGoing = true;
  EXPECT_FALSE(quitting.relinkIfInputsChanged());
  EXPECT_EQ(taskGroups.calls, (std::vector<std::vector<std::string>>{{"2024-03-04", "2024-03-05"}}));
  EXPECT_EQ(profileDays.calls, (std::vector<std::vector<std::string>>{{"2024-03-04", "2024-03-05"}}));
  EXPECT_EQ(meta("streamReownedDaysAwaitingRefresh"), std::nullopt);
  EXPECT_EQ(meta("streamProfilesAwaitRebuild"), std::nullopt);
  EXPECT_TRUE(meta("modelUpdatedWeek").has_value());  // the stream profiles, rebuilt once
  EXPECT_FALSE(quitting.relinkIfInputsChanged());
  EXPECT_EQ(taskGroups.calls.size(), 1u);
}

// The maintenance relink writes only the evidence rows that change: rows
// that stay keep their ids, and the table holds exactly what the full form
// writes.
TEST_F(StreamLinkerTest, TheMaintenanceRelinkRewritesOnlyTheEvidenceThatChanges) {
  addLedgerWork();
  EXPECT_TRUE(linker.relinkIfInputsChanged());
  const auto idsBefore =
      db.text("SELECT group_concat(id) FROM (SELECT id FROM stream_membership_evidence ORDER BY id)");
  ASSERT_TRUE(idsBefore.has_value());
  // A second copy into the scratch pad, a day later: one more evidence row.
  db.addThingBlock(scratch, kLinkDay1 + 3 * kLinkDay + 9 * 60 * kLinkMinute,
                   kLinkDay1 + 3 * kLinkDay + 9 * 60 * kLinkMinute + 5 * kLinkMinute, "2024-03-07");
  db.addThingBlock(spec, kLinkDay1 + 3 * kLinkDay + 8 * 60 * kLinkMinute,
                   kLinkDay1 + 3 * kLinkDay + 8 * 60 * kLinkMinute + 50 * kLinkMinute, "2024-03-07");
  db.queue().write([&](Connection& c) {
    c.runWith("INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (?, '2024-03-07', ?, ?)",
              kLinkDay1 + 3 * kLinkDay + 9 * 60 * kLinkMinute + kLinkMinute, std::string("doc:Ledger spec"),
              std::string("doc:Scratch pad"));
  });
  EXPECT_TRUE(linker.relinkIfInputsChanged());
  const auto rows = [&] {
    return db.text(
        "SELECT group_concat(r, ' ') FROM (SELECT stream_id || '|' || thing_id || '|' || method || '|' || "
        "IFNULL(interval_start, '') || '|' || IFNULL(interval_end, '') || '|' || evidence || '|' || ts AS r "
        "FROM stream_membership_evidence ORDER BY r)");
  };
  const auto incremental = rows();
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership_evidence WHERE id IN (" + *idsBefore + ")"),
            db.count("SELECT COUNT(*) FROM stream_membership_evidence") - 1);
  db.queue().write([&](Connection& c) { linker.relink(c, kLinkNow, Calendar::utc()); });
  EXPECT_EQ(rows(), incremental);
}

// The full relink's ownership after equals what the file then holds: the
// ownership before when the linking changed none of its rows, else a new
// read, with the days whose blocks changed owner.
TEST_F(StreamLinkerTest, TheOwnershipAfterARelinkIsWhatTheFileHoldsWhetherOrNotItChanged) {
  addLedgerWork();
  EXPECT_TRUE(linker.relinkIfInputsChanged());
  struct Relinked {
    StreamLinker::Outcome outcome;
    StreamOwnershipSnapshot stored;
  };
  const auto relink = [&] {
    return db.queue().write([&](Connection& c) {
      auto outcome = linker.relink(c, kLinkNow, Calendar::utc());
      return Relinked{std::move(outcome), StreamOwnershipSnapshot::load(c)};
    });
  };

  const auto same = relink();
  EXPECT_EQ(same.outcome.after, same.stored);
  EXPECT_EQ(same.outcome.after, same.outcome.before);
  EXPECT_TRUE(same.outcome.changedDays.empty());

  // An anchored thing joins the stream on a day of its own.
  const auto appendix = db.addThing("Ledger appendix", {"ledger"});
  const std::int64_t later = kLinkDay1 + 4 * kLinkDay + 9 * 60 * kLinkMinute;
  db.addThingBlock(appendix, later, later + 30 * kLinkMinute, "2024-03-08");
  const auto joined = relink();
  EXPECT_EQ(joined.outcome.after, joined.stored);
  EXPECT_NE(joined.outcome.after, joined.outcome.before);
  EXPECT_TRUE(joined.outcome.after.owner(appendix, later, later + 30 * kLinkMinute).has_value());
  EXPECT_EQ(joined.outcome.changedDays, (std::set<std::string>{"2024-03-08"}));
}

}  // namespace
}  // namespace orlune
