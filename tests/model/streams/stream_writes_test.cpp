#include <gtest/gtest.h>

#include <stdexcept>

#include "block_index_fixture.h"
#include "database/evidence/membership_evidence_validator.h"
#include "database/sql/connection.h"
#include "model/streams/membership_evidence_writes.h"
#include "model/streams/stream_absorption.h"
#include "model/streams/stream_upsert.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;
using Method = MembershipEvidenceMethod;

constexpr std::int64_t kWritesNow = 1'710'000'000'000;
constexpr std::int64_t kWritesDay = 86'400'000;

class StreamWritesTest : public ::testing::Test {
 protected:
  void addThing(std::int64_t id) {
    db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, 'Label', 'document')", id,
                "doc:" + std::to_string(id));
    });
  }
  GroupPlan plan(const std::string& anchor, std::vector<GroupPlan::Member> members) {
    return GroupPlan{anchor, "Name of " + anchor, std::move(members)};
  }
  linker::AnchorStreamIDs upsert(const std::vector<GroupPlan>& plans, const linker::BlockIndex& blocks) {
    return db.queue().write(
        [&](Connection& c) { return linker::upsertStreams(plans, blocks, kWritesNow, c); });
  }
  std::string streamRow(const std::string& anchor) {
    return db
        .text(
            "SELECT name || '|' || named_by || '|' || status || '|' || last_evidence_ts FROM streams "
            "WHERE anchor_key = '" +
            anchor + "'")
        .value_or("none");
  }
  std::int64_t dormantEdits() { return db.count("SELECT COUNT(*) FROM stream_edits WHERE kind = 'dormant'"); }
  StreamsTestDatabase db;
};

// A recent block of thing 1 and an old one of thing 2 (40 days before now).
linker::BlockIndex recentAndOldWork() {
  return testing::blockIndexOfSpans({{1, {ContinuityRuns::Span{kWritesNow - 5000, kWritesNow - 1000, 1}}},
                                     {2, {ContinuityRuns::Span{0, kWritesNow - 40 * kWritesDay, 0}}}});
}

TEST_F(StreamWritesTest, UpsertKeepsTheUserNameAndSettlesStatusOnTheLatestMemberBlock) {
  addThing(1);
  addThing(2);
  addThing(3);
  const auto blocks = recentAndOldWork();
  auto ids = upsert(
      {plan("alpha", {{1, Method::anchor}, {3, Method::wordMatch}}), plan("old", {{2, Method::anchor}})},
      blocks);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(streamRow("alpha"), "Name of alpha|auto|active|" + std::to_string(kWritesNow - 1000));
  // Planned, but its latest work is older than 28 days: dormant, and it
  // stays so at the next relink instead of flipping back to active.
  EXPECT_EQ(streamRow("old"), "Name of old|auto|dormant|" + std::to_string(kWritesNow - 40 * kWritesDay));
  EXPECT_EQ(db.count("SELECT last_supported_ts FROM stream_membership WHERE thing_id = 3"), 0);  // no blocks
  EXPECT_EQ(db.text("SELECT evidence FROM stream_membership WHERE thing_id = 3"), "word-match");

  db.execute(
      "UPDATE streams SET name = 'Mine', named_by = 'user', status = 'dormant' WHERE anchor_key = 'alpha'");
  db.execute("UPDATE stream_membership SET evidence = 'co-occurrence' WHERE thing_id = 1");
  ids = upsert({plan("alpha", {{1, Method::anchor}}), plan("old", {{2, Method::anchor}})}, blocks);
  EXPECT_EQ(streamRow("alpha"), "Mine|user|active|" + std::to_string(kWritesNow - 1000));  // revived
  EXPECT_EQ(streamRow("old"), "Name of old|auto|dormant|" + std::to_string(kWritesNow - 40 * kWritesDay));
  EXPECT_EQ(db.text("SELECT evidence FROM stream_membership WHERE thing_id = 1"), "anchor");
  EXPECT_EQ(dormantEdits(), 0);  // a revival and an old plan write no edit
}

TEST_F(StreamWritesTest, AStreamWithoutAPlanTurnsDormantOnce) {
  db.addStream("alpha", "Alpha");
  db.addStream("beta", "Beta");
  for (int relink = 0; relink < 2; ++relink) {
    db.queue().write([](Connection& c) { linker::markDormantStreams({"alpha"}, kWritesNow, c); });
  }
  EXPECT_EQ(db.text("SELECT group_concat(anchor_key || ':' || status) FROM streams ORDER BY id"),
            "alpha:active,beta:dormant");
  EXPECT_EQ(dormantEdits(), 1);
  EXPECT_EQ(db.text("SELECT anchor_key || ' ' || created_ts FROM stream_edits"),
            "beta " + std::to_string(kWritesNow));
}

WidenedLink link(const std::string& anchor, std::int64_t thing, Method method, std::int64_t ts,
                 std::string evidence = "runs:1 days:3") {
  return WidenedLink{anchor, thing, method, ts - 100, ts, "2024-03-09", std::move(evidence), ts};
}

TEST_F(StreamWritesTest, WidenedMembershipsReplaceOnlyDerivedEvidence) {
  const auto alpha = db.addStream("alpha", "Alpha");
  db.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES\n"
        "  (?1, 1, 'anchor', 5000), (?1, 2, 'co-occurrence', 9000), (?1, 4, 'sieve', 1), (?1, 5, "
        "'copy-edge', 1)",
        alpha);
  });
  const linker::AnchorStreamIDs ids{{"alpha", alpha}};
  const std::vector<WidenedLink> links{
      link("alpha", 1, Method::coOccurrence, 3000),  // anchor stays, time only grows
      link("alpha", 2, Method::copyEdge, 2000),      // replaced even with an earlier time
      link("alpha", 3, Method::coOccurrence, 700),
      link("alpha", 3, Method::copyEdge, 600),  // copy edge wins; the later time stays
      link("gone", 3, Method::copyEdge, 600),   // no stream: skipped
  };
  linker::MembershipKeepSet keep;
  db.queue().write([&](Connection& c) {
    linker::writeEvidence({}, links, ids, linker::BlockIndex{}, keep, c);
    linker::upsertWidenedMemberships(links, ids, keep, c);
    linker::pruneMemberships(keep, c);
  });
  EXPECT_EQ(db.text("SELECT group_concat(thing_id || ':' || evidence || ':' || last_supported_ts, ' ') FROM "
                    "(SELECT * FROM stream_membership ORDER BY thing_id)"),
            "1:anchor:5000 2:copy-edge:2000 3:copy-edge:700 4:sieve:1");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership_evidence"), 4);
  EXPECT_EQ(db.text("SELECT group_concat(thing_id || ':' || method, ' ') FROM "
                    "(SELECT * FROM stream_membership_evidence ORDER BY id)"),
            "1:co-occurrence 2:copy-edge 3:copy-edge 3:co-occurrence");

  // With nothing kept, every prunable membership goes; the sieve one stays.
  db.queue().write([&](Connection& c) { linker::pruneMemberships({}, c); });
  EXPECT_EQ(db.text("SELECT group_concat(evidence) FROM stream_membership"), "sieve");
}

TEST_F(StreamWritesTest, RefusedEvidenceAndHalfOpenIntervalsFailTheWrite) {
  const auto alpha = db.addStream("alpha", "Alpha");
  const linker::AnchorStreamIDs ids{{"alpha", alpha}};
  auto halfOpen = link("alpha", 1, Method::copyEdge, 10, "edge:1 ts:10");
  halfOpen.intervalEnd.reset();
  const std::vector<std::pair<std::vector<WidenedLink>, MembershipEvidenceError>> cases{
      {{link("alpha", 1, Method::copyEdge, 10, "edge:1 ts:10"), halfOpen},
       MembershipEvidenceError::halfOpenInterval},
      {{link("alpha", 1, Method::copyEdge, 10, "edge:https://x")}, MembershipEvidenceError::linkInEvidence},
  };
  for (const auto& [links, error] : cases) {
    linker::MembershipKeepSet keep;
    try {
      db.queue().write(
          [&](Connection& c) { linker::writeEvidence({}, links, ids, linker::BlockIndex{}, keep, c); });
      ADD_FAILURE() << "no failure";
    } catch (const MembershipEvidenceFailure& failure) {
      EXPECT_EQ(failure.error(), error);
    }
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership_evidence"), 0);  // rolled back
  // A word-match grade takes its thing's latest block end and joins the keep set.
  linker::MembershipKeepSet keep;
  db.queue().write([&](Connection& c) {
    linker::writeEvidence({{"alpha", 1, "token:billing anchors:a,b"}, {"none", 2, "token:x anchors:a,b"}}, {},
                          ids, recentAndOldWork(), keep, c);
  });
  EXPECT_EQ(keep, (linker::MembershipKeepSet{{alpha, 1}}));
  EXPECT_EQ(db.text("SELECT method || ' ' || ts || ' ' || IFNULL(interval_start, 'open') FROM "
                    "stream_membership_evidence"),
            "word-match " + std::to_string(kWritesNow - 1000) + " open");
}

struct RecordingAttributionMerger : StreamAttributionMerger {
  void mergeStream(std::int64_t oldStreamID, std::int64_t newStreamID, Connection&) override {
    merges.emplace_back(oldStreamID, newStreamID);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> merges;
};

TEST_F(StreamWritesTest, AbsorptionMovesChoicesAndReferencesToTheSurvivor) {
  const auto survivor = db.addStream("a", "Auto");
  const auto first = db.addStream("b", "Billing");
  const auto second = db.addStream("c", "Other");
  const auto orphan = db.addStream("y", "Orphan");
  db.queue().write([&](Connection& c) {
    c.runWith(
        "UPDATE streams SET named_by = 'user', designation = 'work', summary_override = 'S' WHERE id = ?",
        first);
    c.runWith("UPDATE streams SET named_by = 'user', designation = 'personal' WHERE id = ?", second);
    c.runWith(
        "INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('rename', ?, '{}', 1), "
        "('rename', ?, '{}', 1)",
        first, orphan);
    c.runWith(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, 1, "
        "'anchor', 1)",
        first);
    c.runWith("INSERT INTO stream_profile (stream_id, hour_of_week, weight) VALUES (?, 3, 1.0)", first);
  });
  RecordingAttributionMerger attributions;
  const linker::AnchorChains chains{{"b", "a"}, {"c", "a"}, {"x", "a"}, {"y", "z"}};
  db.queue().write([&](Connection& c) { linker::absorbMergedStreams(chains, attributions, c); });
  EXPECT_EQ(db.text("SELECT group_concat(anchor_key) FROM streams"), "a");
  // "b" sorts first: its name, designation and summary win; "c" finds them set.
  EXPECT_EQ(
      db.text("SELECT name || '|' || named_by || '|' || designation || '|' || summary_override FROM streams"),
      "Billing|user|work|S");
  EXPECT_EQ(db.text("SELECT group_concat(stream_id) FROM (SELECT stream_id FROM pins ORDER BY id)"),
            std::to_string(survivor) + "," + std::to_string(orphan));  // no survivor row for "y"
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_profile"), 0);
  EXPECT_EQ(attributions.merges,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{first, survivor}, {second, survivor}}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_edits"), 0);
}

TEST_F(StreamWritesTest, AbsorptionRePointsHoldAttainmentAndSeedsOnlyWhereTheSurvivorHasARow) {
  const auto survivor = db.addStream("a", "Auto");
  const auto absorbed = db.addStream("b", "Billing");
  const auto orphan = db.addStream("y", "Orphan");
  const auto bystander = db.addStream("k", "Kept");
  db.queue().write([&](Connection& c) {
    // Holds meant for the absorbed stream, the orphan, the survivor itself,
    // an unrelated stream and no stream.
    const std::vector<std::optional<std::int64_t>> intended{absorbed, absorbed,  orphan,
                                                            survivor, bystander, std::nullopt};
    for (std::size_t i = 0; i < intended.size(); ++i) {
      c.runWith(
          "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, intended_stream_id,\n"
          "  hold_ms, active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at)\n"
          "VALUES (?, ?, '2024-03-09', 0, ?, 1, 1, 1, 1, 0, 1, 1)",
          static_cast<std::int64_t>(i + 1), "hold-" + std::to_string(i), intended[i]);
      c.runWith(
          "INSERT INTO craft_attainment_seeds (source_key, day, planned_start_ts, planned_end_ts,\n"
          "  intended_stream_id, state, created_at) VALUES (?, '2024-03-09', 0, 1, ?, 'pending', 1)",
          "seed-" + std::to_string(i), intended[i]);
    }
  });
  const auto intendedOf = [&](const char* table) {
    return db.text(std::string("SELECT group_concat(IFNULL(intended_stream_id, 'none'), ',') FROM (SELECT "
                               "intended_stream_id FROM ") +
                   table + " ORDER BY source_key)");
  };
  const std::string before = intendedOf("hold_attainment").value_or("");

  // A failure after the re-pointing rolls the whole absorption back.
  struct FailingAttributionMerger : StreamAttributionMerger {
    void mergeStream(std::int64_t, std::int64_t, Connection&) override { throw std::runtime_error("disk"); }
  } failing;
  const linker::AnchorChains chains{{"b", "a"}, {"y", "z"}};
  EXPECT_THROW(db.queue().write([&](Connection& c) { linker::absorbMergedStreams(chains, failing, c); }),
               std::runtime_error);
  EXPECT_EQ(intendedOf("hold_attainment"), before);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM streams"), 4);

  RecordingAttributionMerger attributions;
  db.queue().write([&](Connection& c) { linker::absorbMergedStreams(chains, attributions, c); });
  const std::string expected = std::to_string(survivor) + "," + std::to_string(survivor) + "," +
                               std::to_string(orphan) + "," + std::to_string(survivor) + "," +
                               std::to_string(bystander) + ",none";
  EXPECT_EQ(intendedOf("hold_attainment"), expected);
  EXPECT_EQ(intendedOf("craft_attainment_seeds"), expected);
  // Both absorbed rows are gone, the orphan's with no survivor to point at.
  EXPECT_EQ(
      db.text("SELECT group_concat(anchor_key) FROM (SELECT anchor_key FROM streams ORDER BY anchor_key)"),
      "a,k");
  EXPECT_EQ(attributions.merges, (std::vector<std::pair<std::int64_t, std::int64_t>>{{absorbed, survivor}}));
}

}  // namespace
}  // namespace orlune
