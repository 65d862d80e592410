#include <gtest/gtest.h>

#include <memory>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/anchor_chains.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/widened_links.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// The links of both passes over the unplanned things' runs worked out
// beforehand, and those of the relink's one pass, for the given index.
void expectOnePassGivesBothPasses(const std::vector<CopyEdge>& copyEdges,
                                  const linker::QualifiedAnchors& qualified, const linker::BlockIndex& blocks,
                                  const ContinuityContext& allSpans) {
  linker::AnchorsByThing anchorsByThing;
  linker::RunsByAnchor runsByAnchor;
  linker::RunBoundsByAnchor boundsByAnchor;
  linker::ContextKeysByAnchor keysByAnchor;
  linker::AnchorStreamIDs streamIDs;
  UnlinkedPairs unlinked;
  std::int64_t nextID = 1;
  for (const auto& [anchor, things] : qualified) {
    std::vector<ContinuityRuns::Span> spans;
    std::vector<linker::ContextKeyID> keys;
    for (const auto& thing : things) {
      anchorsByThing[thing.id].insert(anchor);
      const auto own = blocks.spansOf(thing.id);
      spans.insert(spans.end(), own.begin(), own.end());
      const auto ownKeys = blocks.contextKeysOf(thing.id);
      keys.insert(keys.end(), ownKeys.begin(), ownKeys.end());
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto context = ContinuityRuns::makeContext(spans);
    runsByAnchor[anchor] = ContinuityRuns::runs(spans, context);
    for (const auto& run : runsByAnchor[anchor]) boundsByAnchor[anchor].push_back({run.start, run.end});
    keysByAnchor[anchor] = std::move(keys);
    // Every other anchor has a stream; the first does not.
    if (nextID++ % 2 == 0) streamIDs[anchor] = nextID * 7 % 11;
  }
  linker::RunsByThing runsByUnlinkedThing;
  for (const auto& thing : blocks.things) {
    if (anchorsByThing.contains(thing.id)) continue;
    const auto own = blocks.spansOf(thing.id);
    runsByUnlinkedThing[thing.id] = ContinuityRuns::runs({own.begin(), own.end()}, allSpans);
    // Some unplanned things refuse the first anchors.
    if (thing.id % 5 == 0) unlinked.insert(UnlinkedPair{qualified.begin()->first, thing.id});
    if (thing.id % 7 == 0) unlinked.insert(UnlinkedPair{std::next(qualified.begin())->first, thing.id});
  }

  UnlinkedPairs none;
  for (const UnlinkedPairs* refused : {&unlinked, &none}) {
    const auto& pairs = *refused;
    auto expected = linker::widenByCopyEdges(copyEdges, anchorsByThing, runsByUnlinkedThing, blocks);
    const auto coOccurring = linker::widenByCoOccurrence(runsByAnchor, runsByUnlinkedThing, blocks,
                                                         keysByAnchor, streamIDs, pairs);
    const auto copyEdgeLinks = expected.size();
    expected.insert(expected.end(), coOccurring.begin(), coOccurring.end());
    ASSERT_GT(copyEdgeLinks, 0u);
    ASSERT_GT(coOccurring.size(), 0u);
    EXPECT_EQ(linker::widenUnplannedThings(copyEdges, anchorsByThing, boundsByAnchor, keysByAnchor, blocks,
                                           allSpans, streamIDs, pairs),
              expected);
  }
}

// The relink's one pass over the unplanned things gives exactly the links
// of the two passes over their runs worked out beforehand, on a few days of
// a heavy user's history: every copy edge and co-occurrence case it holds,
// with some pairs unlinked; and again with each thing's blocks read in
// reverse order and some of them stretched over the next ones, so that a
// thing's spans need sorting and a run's end is not its last span's.
TEST(WidenedLinksYearTest, OnePassOverUnplannedThingsGivesTheLinksOfBothPasses) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  const auto queue = DatabaseQueue::open(year.path());
  const auto inputs = queue->read([](Connection& c) { return linker::loadLinkerInputs(c); });
  ASSERT_TRUE(inputs.allSpansContext);
  const auto qualified = linker::qualifyAnchors(inputs.anchoredThings, {}, inputs.blocks);
  ASSERT_GT(qualified.size(), 2u);
  expectOnePassGivesBothPasses(inputs.copyEdges, qualified, inputs.blocks, *inputs.allSpansContext);

  auto reordered = inputs.blocks;
  for (const auto& thing : reordered.things) {
    const auto first = reordered.allSpans.begin() + thing.firstSpan;
    std::reverse(first, first + thing.spanCount);
    if (thing.spanCount >= 3) first[thing.spanCount - 1].end = first[thing.spanCount - 3].end + 60'000;
  }
  expectOnePassGivesBothPasses(inputs.copyEdges, qualified, reordered,
                               ContinuityRuns::makeContext(reordered.allSpans));
}

}  // namespace
}  // namespace orlune
