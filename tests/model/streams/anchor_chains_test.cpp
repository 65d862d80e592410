#include "model/streams/anchor_chains.h"

#include <gtest/gtest.h>

#include "block_index_fixture.h"

namespace orlune {
namespace {

using linker::AnchorChains;

constexpr std::int64_t kChainMinute = 60'000;

TEST(AnchorChainsTest, ChainsAreNamedByTheirSmallestAnchor) {
  EXPECT_TRUE(linker::anchorChains({"a", "b", "c"}, {}, {}).empty());
  EXPECT_EQ(linker::anchorChains({"a", "b", "c"}, {{"b", "a"}, {"c", "b"}}, {}),
            (AnchorChains{{"b", "a"}, {"c", "a"}}));
  // The order of the pairs and within them does not change the canonical anchor.
  EXPECT_EQ(linker::anchorChains({"a", "b", "c"}, {{"c", "b"}, {"a", "b"}}, {}),
            (AnchorChains{{"b", "a"}, {"c", "a"}}));
  // A pair already inside one chain changes nothing.
  EXPECT_EQ(linker::anchorChains({"a", "b"}, {{"a", "b"}, {"b", "a"}}, {}), (AnchorChains{{"b", "a"}}));
}

TEST(AnchorChainsTest, AMergeThatWouldJoinASplitPairIsRefused) {
  EXPECT_EQ(linker::anchorChains({"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {{"a", "c"}}),
            (AnchorChains{{"b", "a"}}));
  // A split whose anchors are unknown blocks nothing.
  EXPECT_EQ(linker::anchorChains({"a", "b"}, {{"a", "b"}}, {{"x", "y"}}), (AnchorChains{{"b", "a"}}));
  // A split pair inside one anchor's own chain refuses every later merge of it.
  EXPECT_EQ(linker::anchorChains({"a", "b", "c", "d"}, {{"c", "d"}, {"a", "b"}, {"b", "c"}}, {{"d", "a"}}),
            (AnchorChains{{"b", "a"}, {"d", "c"}}));
}

TEST(AnchorChainsTest, AMergedAnchorNoThingCarriesEntersTheChain) {
  EXPECT_EQ(linker::anchorChains({"m", "z"}, {{"m", "alpha"}, {"z", "m"}}, {}),
            (AnchorChains{{"m", "alpha"}, {"z", "alpha"}}));
}

TEST(AnchorChainsTest, QualificationNeedsTwoDaysAndHalfAnHour) {
  using ContinuityRuns::Span;
  struct Case {
    const char* name;
    std::vector<Span> spans;  // of thing 7
    bool qualified;
  };
  const std::vector<Case> cases{
      {"40 minutes on one day", {{0, 40 * kChainMinute, 1}}, false},
      {"10 minutes on each of three days, less a millisecond",
       {{0, 10 * kChainMinute, 1}, {0, 10 * kChainMinute, 2}, {1, 10 * kChainMinute, 3}},
       false},
      {"exactly half an hour over two days", {{0, 1'000'000, 1}, {0, 800'000, 2}}, true},
      {"no blocks", {}, false},
  };
  for (const auto& c : cases) {
    const std::vector<AnchoredThing> things{{7, "document", std::nullopt, {"proj"}}};
    const auto index = testing::blockIndexOfSpans({{7, c.spans}});
    const auto qualified = linker::qualifyAnchors(things, {}, index);
    EXPECT_EQ(qualified.contains("proj"), c.qualified) << c.name;
  }
}

TEST(AnchorChainsTest, AThingIsFiledOncePerCanonicalAnchorAndSortedById) {
  using ContinuityRuns::Span;
  const std::vector<AnchoredThing> things{
      {9, "document", std::nullopt, {"b", "a", "other"}},
      {3, "issue", std::nullopt, {"a"}},
      {5, "issue", std::nullopt, {"unknown-thing"}},
  };
  const AnchorChains chains{{"b", "a"}};
  // Thing 9 alone has one day and 20 minutes; counted once despite two
  // anchors in the chain it would still fall short, so thing 3 carries it.
  const auto index = testing::blockIndexOfSpans(
      {{9, {Span{0, 20 * kChainMinute, 1}}}, {3, {Span{0, 10 * kChainMinute, 2}}}});
  const auto qualified = linker::qualifyAnchors(things, chains, index);
  ASSERT_TRUE(qualified.contains("a"));
  ASSERT_EQ(qualified.at("a").size(), 2u);
  EXPECT_EQ(qualified.at("a")[0].id, 3);
  EXPECT_EQ(qualified.at("a")[1].id, 9);
  EXPECT_FALSE(qualified.contains("other"));  // one day only
  EXPECT_FALSE(qualified.contains("b"));
  // Counting thing 9 twice would have qualified "a" with only its own time.
  const auto alone = linker::qualifyAnchors(
      {things[0]}, chains,
      testing::blockIndexOfSpans({{9, {Span{0, 5 * kChainMinute, 1}, Span{0, 10 * kChainMinute, 2}}}}));
  EXPECT_FALSE(alone.contains("a"));
}

}  // namespace
}  // namespace orlune
