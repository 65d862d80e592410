#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "database/sql/connection.h"
#include "model/streams/item_stream_share.h"
#include "model/streams/stream_observation_history.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"
#include "ownership_oracle.h"
#include "streams_test_database.h"
#include "testing/database/sqlite_steps.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

// A database with streams, members, evidence and blocks put in as rows.
class ReadModelDatabase : public StreamsTestDatabase {
 public:
  void stream(std::int64_t id, const std::string& anchor, const std::string& name) {
    queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, ?, 0, 0)",
          id, anchor, name);
    });
  }
  // The optional columns of a stream row.
  void describe(std::int64_t id, const std::string& namedBy, std::optional<std::string> designation,
                const std::string& status, std::int64_t observationDays, std::optional<std::string> summary,
                std::optional<std::string> rung) {
    queue().write([&](Connection& c) {
      c.runWith(
          "UPDATE streams SET named_by = ?, designation = ?, status = ?, observation_days = ?, "
          "summary_override = ?,"
          " name_rung = ? WHERE id = ?",
          namedBy, designation, status, observationDays, summary, rung, id);
    });
  }
  void member(std::int64_t stream, std::int64_t thing, const std::string& evidence = "anchor",
              std::int64_t supported = 0) {
    queue().write([&](Connection& c) {
      c.runWith("INSERT OR IGNORE INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'file')",
                thing, "key-" + std::to_string(thing), "Thing " + std::to_string(thing));
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, ?, "
          "?)",
          stream, thing, evidence, supported);
    });
  }
  void evidence(std::int64_t stream, std::int64_t thing, std::int64_t from, std::int64_t to, std::int64_t ts,
                const std::string& method = "copy-edge") {
    queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, "
          "interval_end, "
          "evidence, ts) VALUES (?, ?, ?, ?, ?, 'edge:1 ts:1', ?)",
          stream, thing, method, from, to, ts);
    });
  }
  void block(std::optional<std::int64_t> thing, std::int64_t start, std::int64_t end,
             const std::string& day) {
    queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id)\n"
          "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
          start, end, day, thing);
    });
  }
  StreamOwnershipSnapshot ownership() {
    return queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  }
};

TEST(StreamSummaryTotals, CountOwnedTimeInTheRangeSortedByTotalThenId) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.stream(2, "repo:b", "B");
  db.stream(3, "repo:c", "C");  // members without blocks in range
  db.stream(4, "repo:d", "D");  // no members
  db.stream(5, "repo:e", "E");  // only a zero-length block
  db.member(1, 11);
  db.member(1, 12);
  db.member(2, 21);
  db.member(3, 31);
  db.member(5, 51);
  db.block(11, 0, 100, "2024-03-01");
  db.block(12, 200, 300, "2024-03-02");
  db.block(21, 400, 600, "2024-03-02");
  db.block(31, 700, 800, "2024-02-28");  // before the range
  db.block(51, 900, 900, "2024-03-02");
  db.block(99, 1000, 5000, "2024-03-02");  // a thing with no owner
  db.block(std::nullopt, 1000, 5000, "2024-03-02");
  const auto ownership = db.ownership();
  const auto summaries = db.queue().read([&](Connection& c) {
    return StreamSummary::fetchWithTotals(c, "2024-03-01", "2024-03-02", ownership);
  });
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].id, 1);  // 200 ms, equal to B: smaller id first
  EXPECT_EQ(summaries[0].totalMs, 200);
  EXPECT_EQ(summaries[0].itemCount, 2);
  EXPECT_EQ(summaries[1].id, 2);
  EXPECT_EQ(summaries[1].totalMs, 200);
}

TEST(StreamSummaryTotals, AThingThatMovedStreamsSplitsItsTimeBySpan) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.stream(2, "repo:b", "B");
  db.member(1, 7, "copy-edge");
  db.member(2, 7, "copy-edge");
  db.evidence(1, 7, 0, 999, 500);
  db.evidence(2, 7, 1000, 5000, 1500);
  db.block(7, 0, 400, "2024-03-01");
  db.block(7, 1000, 1100, "2024-03-01");
  db.block(7, 2000, 2150, "2024-03-01");
  const auto ownership = db.ownership();
  const auto summaries = db.queue().read([&](Connection& c) {
    return StreamSummary::fetchWithTotals(c, "2024-03-01", "2024-03-01", ownership);
  });
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].id, 1);
  EXPECT_EQ(summaries[0].totalMs, 400);
  EXPECT_EQ(summaries[1].id, 2);
  EXPECT_EQ(summaries[1].totalMs, 250);
}

// The streams' rows are read for the streams with time in the range only: a
// day's summaries cost as much beside ten streams with members as beside a
// thousand that had no time that day (a long history's).
TEST(StreamSummaryTotals, ReadsOnlyTheStreamsWithTimeInTheRange) {
  const auto stepsBeside = [](int otherStreams) {
    ReadModelDatabase db;
    db.queue().write([&](Connection& c) {
      for (int stream = 1; stream <= 10 + otherStreams; ++stream) {
        c.runWith(
            "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, ?, 0, 0)",
            stream, "repo:" + std::to_string(stream), "Stream " + std::to_string(stream));
        for (int member = 0; member < 3; ++member) {
          const int thing = stream * 10 + member;
          c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'file')", thing,
                    "key-" + std::to_string(thing), "Thing " + std::to_string(thing));
          c.runWith(
              "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
              "VALUES (?, ?, 'anchor', 0)",
              stream, thing);
        }
      }
    });
    for (int stream = 1; stream <= 10; ++stream)
      db.block(stream * 10, stream * 1000, stream * 1000 + 500, "2024-03-02");
    for (int stream = 11; stream <= 10 + otherStreams; ++stream)
      db.block(stream * 10, stream * 1000, stream * 1000 + 500, "2024-02-01");
    const auto ownership = db.ownership();
    long steps = 0;
    const auto summaries = db.queue().read([&](Connection& c) {
      return testing::countingSqliteSteps(
          c, steps, [&] { return StreamSummary::fetchWithTotals(c, "2024-03-02", "2024-03-02", ownership); });
    });
    EXPECT_EQ(summaries.size(), 10u) << otherStreams;
    for (const StreamSummary& summary : summaries) {
      EXPECT_EQ(summary.totalMs, 500);
      EXPECT_EQ(summary.itemCount, 3);
    }
    return steps;
  };
  const long few = stepsBeside(0);
  const long many = stepsBeside(1000);
  EXPECT_LE(many, few + few / 4) << "beside no other stream: " << few;
}

TEST(StreamSummaryRows, ColumnsReadWithTheirDefaults) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.describe(1, "user", "work", "active", 4, "Mine", "token");
  db.stream(2, "repo:b", "B");
  db.describe(2, "auto", std::nullopt, "dormant", 0, std::nullopt, "ladder");
  db.member(1, 1);
  db.member(2, 2);
  db.member(2, 3);
  db.block(1, 0, 10, "2024-03-01");
  db.block(2, 0, 5, "2024-03-01");
  const auto ownership = db.ownership();
  const auto summaries = db.queue().read([&](Connection& c) {
    return StreamSummary::fetchWithTotals(c, "2024-03-01", "2024-03-01", ownership);
  });
  ASSERT_EQ(summaries.size(), 2u);
  StreamSummary a{1, "repo:a", "A", true, "work", "active", 4, 10, 1, "Mine", StreamNameRung::token};
  StreamSummary b{2, "repo:b", "B", false, std::nullopt, "dormant", 0, 5, 2, std::nullopt, std::nullopt};
  EXPECT_EQ(summaries[0], a);
  EXPECT_EQ(summaries[1], b);

  db.stream(3, "repo:c", "C");
  const auto all = db.queue().read([](Connection& c) { return StreamSummary::fetchAll(c); });
  ASSERT_EQ(all.size(), 3u);
  a.totalMs = 0;
  a.nameRung = std::nullopt;
  EXPECT_EQ(all.at("repo:a"), a);
  EXPECT_EQ(all.at("repo:b").itemCount, 2);
  EXPECT_EQ(all.at("repo:c").itemCount, 0);
  EXPECT_EQ(all.at("repo:c").status, "active");
}

TEST(StreamObservationHistoryFetch, DaysNewestFirstUpToTheDay) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.member(1, 1);
  db.member(1, 2);
  db.block(1, 0, 10, "2024-03-01");
  db.block(1, 20, 30, "2024-03-02");
  db.block(2, 40, 50, "2024-03-02");
  db.block(1, 60, 70, "2024-03-05");
  db.block(9, 60, 70, "2024-03-03");  // no member
  const auto ownership = db.ownership();
  const auto history = db.queue().read(
      [&](Connection& c) { return StreamObservationHistory::fetchAll(c, "2024-03-04", ownership); });
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history.at(1), (StreamObservationHistory{{"2024-03-02", "2024-03-01"}, 2}));
}

// Thing ids far apart (as an imported or repaired history may have) are
// looked up without a table sized by the largest id: the same history.
TEST(StreamObservationHistoryFetch, FarApartThingIdsGiveTheSameHistory) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.stream(2, "repo:b", "B");
  const std::int64_t far = 9'000'000'000;
  db.member(1, 3);
  db.member(2, far);
  db.member(2, far + 1, "copy-edge");
  db.evidence(2, far + 1, 0, 999, 500);
  db.evidence(1, far + 1, 1000, 5000, 1500);
  db.member(1, far + 1, "copy-edge");
  db.block(3, 0, 10, "2024-03-01");
  db.block(far, 20, 30, "2024-03-02");
  db.block(far + 1, 100, 200, "2024-03-02");
  db.block(far + 1, 2000, 2100, "2024-03-03");
  db.block(far + 2, 2000, 2100, "2024-03-04");  // no member
  const auto ownership = db.ownership();
  const auto history = db.queue().read(
      [&](Connection& c) { return StreamObservationHistory::fetchAll(c, "2024-03-09", ownership); });
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.at(1), (StreamObservationHistory{{"2024-03-03", "2024-03-01"}, 2}));
  EXPECT_EQ(history.at(2), (StreamObservationHistory{{"2024-03-02"}, 2}));
}

// Only things with a membership row count: evidence alone owns time in the
// totals but adds nothing to the history. Blocks of several things and
// owners interleave within one day.
TEST(StreamObservationHistoryFetch, CountsMembersOnlyWhateverTheOrderOfBlocksWithinADay) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.stream(2, "repo:b", "B");
  db.member(1, 7, "copy-edge");
  db.member(2, 7, "copy-edge");
  db.evidence(1, 7, 0, 999, 500);
  db.evidence(2, 7, 1000, 5000, 1500);
  db.member(2, 3);
  db.queue().write([](Connection& c) {
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (8, 'key-8', 'Thing 8', 'file')");
  });
  db.evidence(1, 8, 0, 9000, 100);  // evidence without a membership row
  db.block(7, 2000, 2150, "2024-03-01");
  db.block(3, 50, 60, "2024-03-01");
  db.block(7, 0, 400, "2024-03-01");
  db.block(8, 100, 200, "2024-03-02");
  db.block(7, 300, 310, "2024-03-03");
  db.block(3, 10, 20, "2024-03-03");
  db.block(7, 1100, 1200, "2024-03-03");
  db.block(3, 70, 80, "2024-03-10");  // after the last day asked for
  const auto ownership = db.ownership();
  ASSERT_EQ(ownership.owner(8, 100, 200), 1);
  const auto history = db.queue().read(
      [&](Connection& c) { return StreamObservationHistory::fetchAll(c, "2024-03-09", ownership); });
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.at(1), (StreamObservationHistory{{"2024-03-03", "2024-03-01"}, 1}));
  EXPECT_EQ(history.at(2), (StreamObservationHistory{{"2024-03-03", "2024-03-01"}, 2}));
  // The totals have no membership gate: thing 8's evidence counts there.
  const auto summaries = db.queue().read([&](Connection& c) {
    return StreamSummary::fetchWithTotals(c, "2024-03-01", "2024-03-03", ownership);
  });
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].id, 1);
  EXPECT_EQ(summaries[0].totalMs, 400 + 10 + 100);
  EXPECT_EQ(summaries[1].id, 2);
  EXPECT_EQ(summaries[1].totalMs, 150 + 10 + 10 + 100);
}

// The history takes the sole-stream shortcut; working out the owner of
// every block the long way must give the same history.
TEST(StreamObservationHistoryFetch, ShortcutEqualsAskingEveryBlockOnRandomHistories) {
  std::mt19937_64 random(77);
  for (int round = 0; round < 6; ++round) {
    ReadModelDatabase db;
    for (std::int64_t stream = 1; stream <= 4; ++stream) db.stream(stream, "s" + std::to_string(stream), "S");
    db.queue().write([&](Connection& c) {
      for (std::int64_t thing = 1; thing <= 60; ++thing) {
        c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, 'x', 'file')", thing,
                  "key-" + std::to_string(thing));
        const int links = static_cast<int>(random() % 3);
        for (int i = 0; i < links; ++i) {
          const std::int64_t stream = 1 + static_cast<std::int64_t>(random() % (thing % 3 == 0 ? 1 : 4));
          const char* methods[] = {"anchor", "word-match", "copy-edge", "co-occurrence"};
          const std::string method = methods[random() % 4];
          c.runWith(
              "INSERT OR IGNORE INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
              "VALUES (?, ?, ?, ?)",
              stream, thing, method, static_cast<std::int64_t>(random() % 100'000));
          if (method != "anchor" && random() % 2 == 0) {
            const std::int64_t from = static_cast<std::int64_t>(random() % 90'000);
            c.runWith(
                "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, "
                "interval_end, evidence, ts) VALUES (?, ?, ?, ?, ?, 'runs:1 days:1', ?)",
                stream, thing, method, from, from + static_cast<std::int64_t>(random() % 20'000),
                static_cast<std::int64_t>(random() % 100'000));
          }
        }
        if (random() % 6 == 0) {
          c.runWith("INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('unlink', 1, ?, 0)",
                    random() % 2 == 0 ? R"({"anchor":"a","thing":"key-)" + std::to_string(thing) + R"("})"
                                      : R"({"anchor":"a","thing":"key-)" + std::to_string(thing) +
                                            R"(","reopenedTs":"50000","reopenedBy":"1"})");
        }
      }
      for (int i = 0; i < 600; ++i) {
        const std::int64_t start = static_cast<std::int64_t>(random() % 100'000);
        const std::string day = "2024-03-" + std::to_string(10 + start / 10'000);
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
            "thing_id)\n"
            "VALUES (?, ?, 'E', 'e', 'Development', 'other', ?, ?)",
            start, start + static_cast<std::int64_t>(random() % 3'000), day,
            1 + static_cast<std::int64_t>(random() % 60));
      }
    });
    const auto ownership = db.ownership();
    const auto history = db.queue().read(
        [&](Connection& c) { return StreamObservationHistory::fetchAll(c, "2024-03-17", ownership); });
    std::map<std::int64_t, std::set<std::string>> days;
    std::map<std::int64_t, std::set<std::int64_t>> things;
    db.queue().read([&](Connection& c) {
      c.forEach("SELECT thing_id, start_ts, end_ts, day FROM blocks WHERE day <= '2024-03-17'", {},
                [&](const Row& row) {
                  auto owner =
                      ownership.owner(row.int64("thing_id"), row.int64("start_ts"), row.int64("end_ts"));
                  if (!owner) return;
                  days[*owner].insert(row.text("day"));
                  things[*owner].insert(row.int64("thing_id"));
                });
    });
    ASSERT_EQ(history.size(), days.size());
    for (const auto& [stream, set] : days) {
      const std::vector<std::string> newestFirst(set.rbegin(), set.rend());
      EXPECT_EQ(history.at(stream),
                (StreamObservationHistory{newestFirst, static_cast<std::int64_t>(things[stream].size())}));
    }
  }
}

Block shareBlock(std::int64_t start, std::int64_t end, std::int64_t durationMs) {
  Block block;
  block.id = start + 1;
  block.start = start;
  block.end = end;
  block.durationMs = durationMs;
  block.thingID = 12345;  // never consulted: the item id is
  return block;
}

TEST(ItemStreamShareFetch, SplitsStoredDurationsByOwnerAndDropsGoneStreams) {
  ReadModelDatabase db;
  db.stream(1, "repo:a", "A");
  db.stream(2, "repo:b", "B");
  db.member(1, 7, "copy-edge");
  db.member(2, 7, "copy-edge");
  db.member(3, 7, "copy-edge");  // stream row since deleted
  db.evidence(1, 7, 0, 999, 10);
  db.evidence(2, 7, 1000, 1999, 1010);
  db.evidence(3, 7, 2000, 2999, 2010);
  const std::vector<Block> blocks = {shareBlock(0, 100, 60), shareBlock(1000, 1100, 30),
                                     shareBlock(1200, 1300, 30), shareBlock(2000, 2100, 500)};
  const auto shares = db.queue().read([&](Connection& c) { return ItemStreamShare::fetch(7, blocks, c); });
  EXPECT_EQ(shares, (std::vector<ItemStreamShare>{{1, "repo:a", "A", 60}, {2, "repo:b", "B", 60}}));
  EXPECT_TRUE(db.queue().read([&](Connection& c) { return ItemStreamShare::fetch(8, blocks, c); }).empty());

  const nlohmann::ordered_json json = shares[0].toJson();
  EXPECT_EQ(json.dump(), R"({"streamID":1,"anchorKey":"repo:a","name":"A","totalMs":60})");
  EXPECT_EQ(ItemStreamShare::fromJson(json), shares[0]);
  nlohmann::ordered_json missing = json;
  missing.erase("totalMs");
  EXPECT_EQ(ItemStreamShare::fromJson(missing), std::nullopt);
}

}  // namespace
}  // namespace orlune
