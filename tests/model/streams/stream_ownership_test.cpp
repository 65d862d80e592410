#include "model/streams/stream_ownership.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "ownership_oracle.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using Candidate = StreamOwnershipSnapshot::Candidate;
using Method = MembershipEvidenceMethod;
using testing::StreamsTestDatabase;

constexpr std::int64_t kOwnMinute = 60'000;

Candidate unlimitedCandidate(std::int64_t stream, Method method, std::int64_t ts = 0) {
  return Candidate{stream, method, std::nullopt, std::nullopt, ts};
}
Candidate limitedCandidate(std::int64_t stream, Method method, std::int64_t from, std::int64_t to,
                           std::int64_t ts = 0) {
  return Candidate{stream, method, from, to, ts};
}

StreamOwnershipSnapshot ownershipOf(StreamOwnershipSnapshot::CandidatesByThing candidates,
                                    StreamOwnershipSnapshot::EvidenceDays days = {},
                                    std::unordered_set<std::int64_t> unlinked = {},
                                    StreamOwnershipSnapshot::TimeByThing unguessed = {}) {
  return StreamOwnershipSnapshot(std::move(candidates), days, unlinked, std::move(unguessed));
}

TEST(StreamOwnershipOwner, UnlimitedAnchorBeatsIntervalEvidenceEverywhere) {
  auto ownership = ownershipOf({{1,
                                 {limitedCandidate(20, Method::coOccurrence, 100, 200, 150),
                                  unlimitedCandidate(10, Method::anchor)}}});
  EXPECT_EQ(ownership.owner(1, 120, 180), 10);
  EXPECT_EQ(ownership.owner(1, 500, 600), 10);
  EXPECT_EQ(ownership.fallbackByThing().count(1), 0u);
}

TEST(StreamOwnershipOwner, IntervalLinksToTwoStreamsFallBackByDaysThenRankThenId) {
  struct Case {
    const char* what;
    StreamOwnershipSnapshot::EvidenceDays days;
    Method methodA;
    Method methodB;
    std::optional<std::int64_t> outside;
  };
  const std::vector<Case> cases = {
      {"more days wins", {{1, {{10, 1}, {20, 3}}}}, Method::copyEdge, Method::coOccurrence, 20},
      {"equal days, lower rank", {{1, {{10, 2}, {20, 2}}}}, Method::coOccurrence, Method::copyEdge, 20},
      {"no counts, lower rank", {}, Method::copyEdge, Method::coOccurrence, 10},
      {"all equal, smaller id", {}, Method::copyEdge, Method::copyEdge, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ownership = ownershipOf(
        {{1, {limitedCandidate(20, c.methodB, 1000, 2000), limitedCandidate(10, c.methodA, 100, 200)}}},
        c.days);
    EXPECT_EQ(ownership.owner(1, 100, 200), 10);    // inside A's interval
    EXPECT_EQ(ownership.owner(1, 1500, 1600), 20);  // inside B's interval
    EXPECT_EQ(ownership.owner(1, 5000, 6000), c.outside);
  }
}

TEST(StreamOwnershipOwner, CoveringCandidatesCompareRankThenDistanceThenId) {
  // Same rank: the evidence time inside the span beats one 5 minutes before.
  auto inside =
      ownershipOf({{1,
                    {limitedCandidate(10, Method::copyEdge, 0, 100 * kOwnMinute, 5 * kOwnMinute),
                     limitedCandidate(20, Method::copyEdge, 0, 100 * kOwnMinute, 10 * kOwnMinute)}}});
  EXPECT_EQ(inside.owner(1, 10 * kOwnMinute, 11 * kOwnMinute), 20);  // 0 against 5 minutes
  EXPECT_EQ(inside.owner(1, 0, kOwnMinute), 10);                     // 4 against 9 minutes
  // A stronger method wins over a nearer one; equal rank and distance: smaller id.
  auto ranked = ownershipOf(
      {{1,
        {unlimitedCandidate(30, Method::coOccurrence, 50), unlimitedCandidate(40, Method::wordMatch, 0)}}});
  EXPECT_EQ(ranked.owner(1, 50, 50), 40);
  auto tied = ownershipOf(
      {{1, {unlimitedCandidate(30, Method::anchor, 7), unlimitedCandidate(20, Method::anchor, 7)}}});
  EXPECT_EQ(tied.owner(1, 0, 100), 20);
}

TEST(StreamOwnershipOwner, IntervalBoundsAreInclusiveAndAOneMsEarlierStartIsNotCovered) {
  auto ownership = ownershipOf({{1,
                                 {limitedCandidate(10, Method::copyEdge, 1000, 2000),
                                  limitedCandidate(20, Method::copyEdge, 0, 3000)}}},
                               {{1, {{20, 5}}}});
  EXPECT_EQ(ownership.owner(1, 1000, 2000), 10);
  EXPECT_EQ(ownership.owner(1, 999, 2000), 20);  // only B covers it
  EXPECT_EQ(ownership.owner(1, 1000, 2001), 20);
  EXPECT_EQ(ownership.owner(1, 4000, 5000), 20);  // nothing covers: the fallback
}

TEST(StreamOwnershipOwner, UnlinkAndReopenDecideWhetherTheFallbackApplies) {
  StreamOwnershipSnapshot::CandidatesByThing candidates = {
      {1, {limitedCandidate(10, Method::copyEdge, 100, 200)}},
      {2, {limitedCandidate(10, Method::copyEdge, 100, 200)}},
      {3, {limitedCandidate(10, Method::copyEdge, 100, 200)}},
  };
  auto ownership = ownershipOf(candidates, {}, {2}, {{3, 5000}, {4, 10}});
  EXPECT_EQ(ownership.owner(1, 1000, 1100), 10);            // one stream only: owned outside its interval too
  EXPECT_EQ(ownership.owner(2, 1000, 1100), std::nullopt);  // open unlink: no fallback
  EXPECT_EQ(ownership.owner(2, 100, 200), 10);
  EXPECT_EQ(ownership.owner(3, 4999, 6000), std::nullopt);  // before the reopening
  EXPECT_EQ(ownership.owner(3, 5000, 6000), 10);
  EXPECT_EQ(ownership.owner(3, 150, 160), 10);          // covered spans ignore the reopening
  EXPECT_EQ(ownership.owner(4, 0, 100), std::nullopt);  // no candidates at all

  const auto sole = ownership.soleStreamByThing();
  EXPECT_EQ(sole, (StreamOwnershipSnapshot::StreamByThing{{1, 10}}));
}

TEST(StreamOwnershipOwner, EmptyValuesOwnNothingAndCompareEqual) {
  StreamOwnershipSnapshot empty;
  EXPECT_EQ(empty.owner(1, 0, 10), std::nullopt);
  EXPECT_EQ(empty, ownershipOf({}));
  EXPECT_NE(empty, ownershipOf({{1, {unlimitedCandidate(1, Method::anchor)}}}));
  EXPECT_TRUE(empty.soleStreamByThing().empty());
}

// The snapshot keeps its facts only in its index: what it gives back must be
// what it was given, to the bit, whatever the values.
TEST(StreamOwnershipFacts, CandidatesAndUnguessedTimesComeBackAsGiven) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const StreamOwnershipSnapshot::CandidatesByThing candidates = {
      {kMin, {unlimitedCandidate(kMax, Method::sieve, kMax), unlimitedCandidate(kMin, Method::sieve, kMax)}},
      {kMax, {limitedCandidate(-5, Method::wordMatch, kMin, kMax, kMin)}},
      {0, {}},  // a thing without candidates is still listed
      {1,
       {Candidate{7, Method::copyEdge, 100, std::nullopt, 3},
        Candidate{7, Method::anchor, std::nullopt, 0, 4}, limitedCandidate(7, Method::copyEdge, 0, 0, 0),
        unlimitedCandidate(8, Method::anchor, 0)}},
      {2, {limitedCandidate(8, Method::copyEdge, 10, 20), limitedCandidate(7, Method::sieve, 30, 40)}},
  };
  const StreamOwnershipSnapshot::TimeByThing unguessed = {{1, kMax}, {3, kMin}, {-9, 0}};
  const auto ownership = ownershipOf(candidates, {}, {}, unguessed);
  EXPECT_EQ(ownership.candidatesByThing(), candidates);
  EXPECT_EQ(ownership.unguessedBeforeByThing(), unguessed);
  EXPECT_EQ(ownership.fallbackByThing(), (StreamOwnershipSnapshot::StreamByThing{{kMax, -5}, {2, 8}}));
  EXPECT_EQ(ownership.soleStreamByThing(), (StreamOwnershipSnapshot::StreamByThing{{kMax, -5}}));
  // Equal method and distance: the smaller id, however far apart the ids lie.
  EXPECT_EQ(ownership.owner(kMin, 0, 0), kMin);
  EXPECT_EQ(ownership.owner(kMax, 0, 0), -5);
  EXPECT_EQ(ownership.owner(1, 50, 60), 7);  // one bound only: covers every span
  EXPECT_EQ(ownership.owner(2, 50, 60), 8);  // the fallback: the stronger method
  EXPECT_EQ(ownership.owner(0, 50, 60), std::nullopt);
  EXPECT_EQ(ownership.soleStream(0), std::nullopt);
}

// Equal means the same facts, whatever order they were given in; any one
// fact changed makes the values differ.
TEST(StreamOwnershipFacts, EqualityComparesTheFactsNotTheirLayout) {
  const StreamOwnershipSnapshot::CandidatesByThing base = {
      {1,
       {limitedCandidate(10, Method::copyEdge, 100, 200, 150),
        limitedCandidate(20, Method::sieve, 300, 400, 5)}},
      {2,
       {unlimitedCandidate(20, Method::anchor, 9), Candidate{20, Method::wordMatch, 500, std::nullopt, 2}}},
      {3, {limitedCandidate(30, Method::coOccurrence, 0, 10, 1)}},
  };
  const StreamOwnershipSnapshot::TimeByThing unguessed = {{3, 40}, {4, 50}};
  const auto reference = ownershipOf(base, {}, {}, unguessed);

  StreamOwnershipSnapshot::CandidatesByThing reordered;
  reordered.reserve(1000);  // another bucket layout and insertion order
  for (std::int64_t thing : {3, 1, 2}) reordered.emplace(thing, base.at(thing));
  EXPECT_EQ(ownershipOf(reordered, {}, {}, unguessed), reference);
  EXPECT_EQ(StreamOwnershipSnapshot(reference), reference);

  struct Case {
    const char* what;
    std::function<void(StreamOwnershipSnapshot::CandidatesByThing&, StreamOwnershipSnapshot::EvidenceDays&,
                       std::unordered_set<std::int64_t>&, StreamOwnershipSnapshot::TimeByThing&)>
        change;
  };
  const std::vector<Case> cases = {
      {"candidates in another order",
       [](auto& c, auto&, auto&, auto&) { std::swap(c.at(1)[0], c.at(1)[1]); }},
      {"a bound dropped", [](auto& c, auto&, auto&, auto&) { c.at(1)[0].intervalEnd = std::nullopt; }},
      {"the other bound dropped",
       [](auto& c, auto&, auto&, auto&) { c.at(1)[0].intervalStart = std::nullopt; }},
      {"the lone bound dropped",
       [](auto& c, auto&, auto&, auto&) { c.at(2)[1].intervalStart = std::nullopt; }},
      {"a bound moved", [](auto& c, auto&, auto&, auto&) { c.at(1)[0].intervalEnd = 201; }},
      {"another method", [](auto& c, auto&, auto&, auto&) { c.at(2)[0].method = Method::wordMatch; }},
      {"another time", [](auto& c, auto&, auto&, auto&) { c.at(2)[0].ts = 10; }},
      {"streams swapped between things",
       [](auto& c, auto&, auto&, auto&) { std::swap(c.at(2)[0].streamID, c.at(3)[0].streamID); }},
      {"a thing without candidates", [](auto& c, auto&, auto&, auto&) { c.try_emplace(5); }},
      {"a thing gone", [](auto& c, auto&, auto&, auto&) { c.erase(2); }},
      {"another fallback", [](auto&, auto& d, auto&, auto&) { d[1][20] = 3; }},
      {"no fallback", [](auto&, auto&, auto& u, auto&) { u.insert(1); }},
      {"another unguessed time", [](auto&, auto&, auto&, auto& t) { t[3] = 41; }},
      {"an unguessed time of a thing without candidates", [](auto&, auto&, auto&, auto& t) { t.erase(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto candidates = base;
    StreamOwnershipSnapshot::EvidenceDays days;
    std::unordered_set<std::int64_t> unlinked;
    auto times = unguessed;
    c.change(candidates, days, unlinked, times);
    const auto changed = ownershipOf(candidates, days, unlinked, times);
    EXPECT_NE(changed, reference);
    EXPECT_NE(reference, changed);
  }
}

// `owner` answers from an index and takes a shortcut for things one stream
// owns outright; on random histories it must answer what the walk over the
// candidates answers, for every thing and span, and the things listed as
// owned outright must get their stream for every span.
TEST(StreamOwnershipOwner, SoleStreamShortcutEqualsTheFullWalkOnRandomHistories) {
  std::mt19937_64 random(20240301);
  const Method methods[] = {Method::anchor, Method::wordMatch, Method::copyEdge, Method::sieve,
                            Method::coOccurrence};
  int soleThings = 0;
  for (int round = 0; round < 200; ++round) {
    StreamOwnershipSnapshot::CandidatesByThing candidates;
    StreamOwnershipSnapshot::EvidenceDays days;
    std::unordered_set<std::int64_t> unlinked;
    StreamOwnershipSnapshot::TimeByThing unguessed;
    for (std::int64_t thing = 1; thing <= 40; ++thing) {
      const int count = static_cast<int>(random() % 4);
      const std::int64_t streams = 1 + static_cast<std::int64_t>(random() % 3);
      for (int i = 0; i < count; ++i) {
        const std::int64_t stream = 1 + static_cast<std::int64_t>(random() % streams);
        const Method method = methods[random() % 5];
        const std::int64_t ts = static_cast<std::int64_t>(random() % 10'000);
        const int shape = static_cast<int>(random() % 4);
        const std::int64_t from = static_cast<std::int64_t>(random() % 9'000);
        const std::int64_t to = from + static_cast<std::int64_t>(random() % 1'000);
        if (shape == 0) {
          candidates[thing].push_back(unlimitedCandidate(stream, method, ts));
        } else if (shape == 1) {
          candidates[thing].push_back(Candidate{stream, method, from, std::nullopt, ts});
        } else {
          candidates[thing].push_back(limitedCandidate(stream, method, from, to, ts));
        }
        if (random() % 2 == 0) days[thing][stream] = static_cast<std::int64_t>(random() % 4);
      }
      if (random() % 8 == 0) unlinked.insert(thing);
      if (random() % 8 == 0) unguessed[thing] = static_cast<std::int64_t>(random() % 10'000);
    }
    const auto ownership = ownershipOf(candidates, days, unlinked, unguessed);
    const testing::OwnershipFacts facts(ownership);
    ASSERT_EQ(facts.candidates, candidates) << "round " << round;
    ASSERT_EQ(facts.unguessedBefore, unguessed) << "round " << round;
    const auto sole = ownership.soleStreamByThing();
    for (std::int64_t thing = 0; thing <= 41; ++thing) {
      auto soleStream = sole.find(thing);
      ASSERT_EQ(ownership.soleStream(thing),
                soleStream == sole.end() ? std::nullopt : std::optional<std::int64_t>(soleStream->second));
      soleThings += soleStream == sole.end() ? 0 : 1;
      for (int span = 0; span < 50; ++span) {
        const std::int64_t start = static_cast<std::int64_t>(random() % 11'000) - 500;
        const std::int64_t end = start + static_cast<std::int64_t>(random() % 2'000);
        const auto walked = testing::ownerByFullWalk(facts, thing, start, end);
        ASSERT_EQ(ownership.owner(thing, start, end), walked) << "thing " << thing << " round " << round;
        if (soleStream != sole.end()) {
          ASSERT_EQ(walked, soleStream->second) << "thing " << thing;
        }
      }
    }
  }
  EXPECT_GT(soleThings, 1000);
}

// Loading from the tables.

void addOwnedThing(StreamsTestDatabase& db, std::int64_t id, const std::string& key) {
  db.queue().write([&](Connection& c) {
    c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'file')", id, key, key);
  });
}

void addOwnershipMembership(StreamsTestDatabase& db, std::int64_t stream, std::int64_t thing,
                            const std::string& evidence, std::int64_t supported) {
  db.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, ?, "
        "?)",
        stream, thing, evidence, supported);
  });
}

void addOwnershipEvidence(StreamsTestDatabase& db, std::int64_t stream, std::int64_t thing,
                          const std::string& method, std::optional<std::int64_t> from,
                          std::optional<std::int64_t> to, std::int64_t ts) {
  db.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
        "evidence, ts) VALUES (?, ?, ?, ?, ?, 'runs:1 days:1', ?)",
        stream, thing, method, from, to, ts);
  });
}

void addOwnedBlock(StreamsTestDatabase& db, std::int64_t thing, std::int64_t start, std::int64_t end,
                   const std::string& day) {
  db.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id)\n"
        "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
        start, end, day, thing);
  });
}

StreamOwnershipSnapshot loadOwnershipOf(StreamsTestDatabase& db) {
  return db.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
}

TEST(StreamOwnershipLoad, ReadsEvidenceMembershipsAndUnlinkPins) {
  StreamsTestDatabase db;
  for (std::int64_t id = 1; id <= 5; ++id) addOwnedThing(db, id, "thing-" + std::to_string(id));
  addOwnershipMembership(db, 10, 1, "anchor", 500);
  addOwnershipMembership(db, 10, 2, "copy-edge", 900);  // stands for by its evidence row
  addOwnershipEvidence(db, 10, 2, "copy-edge", 100, 200, 150);
  addOwnershipEvidence(db, 20, 2, "bogus", 100, 200, 150);  // unknown method: skipped
  addOwnershipMembership(db, 30, 3, "mystery", 7);          // unknown text reads as anchor
  addOwnershipEvidence(db, 10, 4, "co-occurrence", 100, 200, 150);
  addOwnershipEvidence(db, 10, 5, "co-occurrence", 100, 200, 150);
  db.addPinRow("unlink", 10, R"({"anchor":"a","thing":"thing-4"})", 1);
  db.addPinRow("unlink", 10, R"({"anchor":"a","thing":"thing-5","reopenedTs":"3000","reopenedBy":"9"})", 2);
  db.addPinRow("unlink", 10, R"({"anchor":"a","thing":"thing-5","reopenedTs":"2000","reopenedBy":"8"})", 3);
  db.addPinRow("unlink", 10, R"({"anchor":"a","thing":"not-a-thing"})", 4);

  const auto ownership = loadOwnershipOf(db);
  const auto& byThing = ownership.candidatesByThing();
  EXPECT_EQ(byThing.at(1), (std::vector<Candidate>{unlimitedCandidate(10, Method::anchor, 500)}));
  EXPECT_EQ(byThing.at(2), (std::vector<Candidate>{limitedCandidate(10, Method::copyEdge, 100, 200, 150)}));
  EXPECT_EQ(byThing.at(3), (std::vector<Candidate>{unlimitedCandidate(30, Method::anchor, 7)}));
  EXPECT_EQ(ownership.unguessedBeforeByThing(), (StreamOwnershipSnapshot::TimeByThing{{5, 3000}}));
  EXPECT_EQ(ownership.owner(2, 1000, 2000), 10);
  EXPECT_EQ(ownership.owner(4, 1000, 2000), std::nullopt);  // open unlink
  EXPECT_EQ(ownership.owner(5, 2999, 3100), std::nullopt);
  EXPECT_EQ(ownership.owner(5, 3000, 3100), 10);
  EXPECT_EQ(ownership, loadOwnershipOf(db));
}

// Values of another storage class than the column's: a row without its
// stream or thing is skipped, a bound or time that is no integer is absent.
TEST(StreamOwnershipLoad, ValuesOfAnotherKindAreSkippedOrAbsent) {
  StreamsTestDatabase db;
  for (std::int64_t id = 1; id <= 3; ++id) addOwnedThing(db, id, "thing-" + std::to_string(id));
  db.queue().write([](Connection& c) {
    c.run(
        "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
        "evidence, ts) VALUES "
        "('ten', 1, 'copy-edge', 100, 200, 'e', 150), "   // no stream: skipped
        "(10, 1, 'copy-edge', 'early', 200, 'e', 150), "  // a bound that is text: unlimited
        "(10, 2, x'01', 100, 200, 'e', 150), "            // a method that is no text: skipped
        "(20, 2, 'word-match', 100, 200, 'e', 1.5)");     // a time that is real: 0
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
        "(30, 'three', 'anchor', 5), "  // no thing: skipped
        "(30, 3, 7, 'late')");          // a method that is no text reads as anchor, the time as 0
  });
  const auto ownership = loadOwnershipOf(db);
  const auto& byThing = ownership.candidatesByThing();
  ASSERT_EQ(byThing.size(), 3u);
  Candidate textBound = limitedCandidate(10, Method::copyEdge, 100, 200, 150);
  textBound.intervalStart = std::nullopt;
  EXPECT_EQ(byThing.at(1), (std::vector<Candidate>{textBound}));
  EXPECT_EQ(byThing.at(2), (std::vector<Candidate>{limitedCandidate(20, Method::wordMatch, 100, 200, 0)}));
  EXPECT_EQ(byThing.at(3), (std::vector<Candidate>{unlimitedCandidate(30, Method::anchor, 0)}));
}

TEST(StreamOwnershipLoad, EvidenceDaysCountDistinctDaysOfBlocksStartingTheIntervals) {
  StreamsTestDatabase db;
  addOwnedThing(db, 1, "doc");
  // Stream 20 (co-occurrence) has three days of runs, stream 10 (copy-edge) one.
  for (int day = 1; day <= 3; ++day) {
    const std::int64_t start = day * 100'000;
    addOwnedBlock(db, 1, start, start + 50, "2024-03-0" + std::to_string(day));
    addOwnershipEvidence(db, 20, 1, "co-occurrence", start, start + 50, start + 50);
  }
  addOwnedBlock(db, 1, 900'000, 900'050, "2024-03-09");
  addOwnershipEvidence(db, 10, 1, "copy-edge", 900'000, 900'050, 900'000);
  const auto ownership = loadOwnershipOf(db);
  EXPECT_EQ(ownership.owner(1, 900'000, 900'050), 10);
  EXPECT_EQ(ownership.owner(1, 2'000'000, 2'000'100), 20);  // more days beats the lower rank
  EXPECT_EQ(ownership.fallbackByThing().at(1), 20);
}

TEST(StreamOwnershipLoad, ManyUnlinkPinsResolveInOneStatement) {
  StreamsTestDatabase db;
  // More keys than one statement may bind as separate variables.
  db.execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)\n"
      "INSERT INTO things (id, identity_key, label, kind) SELECT i, 'key-' || i, 'x', 'file' FROM n;\n"
      "INSERT INTO pins (kind, stream_id, payload, created_ts)\n"
      "SELECT 'unlink', 1, json_object('anchor', 'a', 'thing', identity_key), id FROM things;\n"
      "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end,\n"
      "  evidence, ts) VALUES (1, 39999, 'copy-edge', 0, 10, 'edge:1 ts:1', 5);");
  const auto ownership = loadOwnershipOf(db);
  EXPECT_EQ(ownership.owner(39'999, 0, 10), 1);
  EXPECT_EQ(ownership.owner(39'999, 20, 30), std::nullopt);  // unlinked: no fallback
}

}  // namespace
}  // namespace orlune
