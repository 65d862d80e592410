#include "model/streams/word_match.h"

#include <gtest/gtest.h>

#include <map>

#include "block_index_fixture.h"

namespace orlune {
namespace {

using ContinuityRuns::Span;

constexpr std::int64_t kWordMatchMinute = 60'000;
constexpr std::int64_t kNoon = 1'710'000'000'000;

Span minutes(std::int64_t from, std::int64_t to, ContinuityRuns::DayNumber day = 9) {
  return Span{kNoon + from * kWordMatchMinute, kNoon + to * kWordMatchMinute, day};
}

// Qualified anchors of one thing each; thing ids count up from 1 in the
// order given.
struct WordMatchFixture {
  linker::QualifiedAnchors qualified;
  std::map<std::int64_t, std::vector<Span>> spans;
  std::vector<CopyEdge> edges;
  std::vector<Span> others;

  std::int64_t add(const std::string& canonical, std::vector<std::string> anchors,
                   std::vector<Span> thingSpans) {
    const auto id = static_cast<std::int64_t>(spans.size() + 1);
    qualified[canonical].push_back(AnchoredThing{id, "document", std::nullopt, std::move(anchors)});
    spans[id] = std::move(thingSpans);
    return id;
  }
  std::vector<ConfirmedPair> run() const {
    std::vector<Span> all = others;
    for (const auto& [id, list] : spans) all.insert(all.end(), list.begin(), list.end());
    return linker::confirmWordMatches(qualified, testing::blockIndexOfSpans(spans),
                                      ContinuityRuns::makeContext(all), edges);
  }
};

TEST(WordMatchTest, ADistinctiveWordConfirmedByInterleavedWork) {
  WordMatchFixture f;
  f.add("billing-api", {"billing-api"}, {minutes(0, 10), minutes(20, 30)});
  f.add("billing-web", {"billing-web"}, {minutes(12, 18)});
  EXPECT_EQ(f.run(), (std::vector<ConfirmedPair>{{"billing-api", "billing-web", "billing"}}));
}

TEST(WordMatchTest, NoCandidateMeansNoPair) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> anchors;  // one thing per qualified anchor
  };
  const std::vector<Case> cases{
      {"a word a third anchor also has", {{"billing-api"}, {"billing-web"}, {"billing-cli"}}},
      {"a stop word", {{"docs-api"}, {"docs-web"}}},
      {"the words of an anchor ending in a hex-like word", {{"billing-a1b2c3"}, {"billing-web"}}},
      {"one qualified anchor", {{"billing-api"}}},
  };
  for (const auto& c : cases) {
    WordMatchFixture f;
    std::int64_t minute = 0;
    for (const auto& anchors : c.anchors) {
      f.add(anchors.front(), anchors, {minutes(minute, minute + 5)});
      minute += 6;
    }
    EXPECT_TRUE(f.run().empty()) << c.name;
  }
  // An upper-case hex last word keeps the anchor significant.
  WordMatchFixture upper;
  upper.add("billing-A1B2C3", {"billing-A1B2C3"}, {minutes(0, 5)});
  upper.add("billing-web", {"billing-web"}, {minutes(6, 10)});
  EXPECT_EQ(upper.run().size(), 1u);
}

TEST(WordMatchTest, AJoinedAnchorIsACandidateAndTheSmallestCandidateIsTheToken) {
  WordMatchFixture f;
  f.add("my-project", {"my-project"}, {minutes(0, 5)});
  f.add("myproject", {"myproject"}, {minutes(6, 10)});
  EXPECT_EQ(f.run(), (std::vector<ConfirmedPair>{{"my-project", "myproject", "myproject"}}));

  WordMatchFixture two;
  two.add("zeta-alpha", {"zeta-alpha"}, {minutes(0, 5)});
  two.add("zeta-beta", {"zeta-beta", "alpha-x"}, {minutes(6, 10)});
  EXPECT_EQ(two.run(), (std::vector<ConfirmedPair>{{"zeta-alpha", "zeta-beta", "alpha"}}));
}

TEST(WordMatchTest, ACopyEdgeInEitherDirectionConfirmsWithoutLookingAtTime) {
  for (bool reversed : {false, true}) {
    WordMatchFixture f;
    const auto a = f.add("billing-api", {"billing-api"}, {minutes(0, 10, 1)});
    const auto b = f.add("billing-web", {"billing-web"}, {minutes(19 * 24 * 60, 19 * 24 * 60 + 10, 20)});
    EXPECT_TRUE(f.run().empty());
    f.edges.push_back(CopyEdge{1, kNoon, "2024-03-20", reversed ? b : a, reversed ? a : b});
    EXPECT_EQ(f.run().size(), 1u) << reversed;
  }
}

TEST(WordMatchTest, InterleavingNeedsOneBridgedStretch) {
  struct Case {
    const char* name;
    std::vector<Span> first;
    std::vector<Span> second;
    std::vector<Span> others;
    bool interleaved;
  };
  const std::vector<Case> cases{
      {"a 70 minute break with nothing between", {minutes(0, 30)}, {minutes(100, 130)}, {}, false},
      {"a third thing fills the break", {minutes(0, 30)}, {minutes(100, 130)}, {minutes(30, 60)}, true},
      {"a third thing of another day", {minutes(0, 30)}, {minutes(100, 130)}, {minutes(30, 60, 99)}, false},
      {"two of one side then the other", {minutes(0, 5), minutes(10, 15)}, {minutes(20, 25)}, {}, true},
      {"different days, nothing between", {minutes(0, 5, 9)}, {minutes(24 * 60, 24 * 60 + 5, 10)}, {}, false},
      {"one side empty", {minutes(0, 5)}, {}, {}, false},
  };
  for (const auto& c : cases) {
    std::vector<Span> all = c.others;
    all.insert(all.end(), c.first.begin(), c.first.end());
    all.insert(all.end(), c.second.begin(), c.second.end());
    EXPECT_EQ(linker::interleaves(c.first, c.second, ContinuityRuns::makeContext(all)), c.interleaved)
        << c.name;
  }
}

TEST(WordMatchTest, PairsComeInScanOrder) {
  WordMatchFixture f;
  f.add("kilo-red", {"kilo-red"}, {minutes(0, 5)});
  f.add("alpha-red", {"alpha-red", "alpha-blue"}, {minutes(6, 10)});
  f.add("bravo-blue", {"bravo-blue"}, {minutes(11, 15)});
  f.add("delta-green", {"delta-green"}, {minutes(16, 20)});
  f.add("charlie-green", {"charlie-green2", "green"}, {minutes(21, 25)});
  const auto pairs = f.run();
  std::vector<std::pair<std::string, std::string>> order;
  for (const auto& p : pairs) order.emplace_back(p.first, p.second);
  EXPECT_EQ(order,
            (std::vector<std::pair<std::string, std::string>>{
                {"alpha-red", "bravo-blue"}, {"alpha-red", "kilo-red"}, {"charlie-green", "delta-green"}}));
}

}  // namespace
}  // namespace orlune
