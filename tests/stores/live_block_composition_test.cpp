#include "stores/live_block_composition.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

LiveBlock openEditor(std::int64_t start, std::optional<std::int64_t> settledEnd = std::nullopt) {
  LiveBlock live;
  live.start = start;
  live.settledEnd = settledEnd;
  live.appName = "Editor";
  live.bundleID = "org.editor";
  live.windowTitle = "notes.md";
  live.siteDomain = "example.com";
  live.category = "Development";
  live.activityType = "coding";
  live.workType = "Coding";
  live.thingIdentityKey = "file:/notes.md";
  return live;
}

Block storedBlock(std::int64_t id, std::int64_t start, std::int64_t end) {
  Block block;
  block.id = id;
  block.start = start;
  block.end = end;
  block.durationMs = end - start;
  return block;
}

TEST(LiveBlockComposition, OpenBlockAfterTheStoredOnesIsAppendedAtNow) {
  const std::vector<Block> stored = {storedBlock(1, 0, 100), storedBlock(2, 100, 200)};
  const auto composed = LiveBlockComposition::compose(stored, 500, openEditor(200));
  ASSERT_EQ(composed.blocks.size(), 3u);
  ASSERT_TRUE(composed.current);
  EXPECT_EQ(composed.blocks.back(), *composed.current);
  const Block& open = *composed.current;
  EXPECT_EQ(open.id, 0);
  EXPECT_EQ(open.start, 200);
  EXPECT_EQ(open.end, 500);
  EXPECT_EQ(open.durationMs, 300);
  EXPECT_EQ(open.appName, "Editor");
  EXPECT_EQ(open.sourceAppName, "Editor");
  EXPECT_EQ(open.windowTitle, "notes.md");
  EXPECT_EQ(open.siteDomain, "example.com");
  EXPECT_EQ(open.workType, "Coding");
  EXPECT_FALSE(open.documentPath);
  EXPECT_FALSE(open.day);
  EXPECT_FALSE(open.endedPulled);
}

TEST(LiveBlockComposition, OverlappingOpenBlockIsLeftOut) {
  const std::vector<Block> stored = {storedBlock(1, 0, 300)};
  const auto composed = LiveBlockComposition::compose(stored, 500, openEditor(299));
  EXPECT_EQ(composed.blocks, stored);
  EXPECT_FALSE(composed.current);
}

TEST(LiveBlockComposition, WithoutStoredBlocksItIsTheOpenBlockAlone) {
  const auto composed = LiveBlockComposition::compose({}, 500, openEditor(100));
  ASSERT_EQ(composed.blocks.size(), 1u);
  EXPECT_EQ(composed.blocks[0].end, 500);
}

TEST(LiveBlockComposition, ShownEndIsClampedBySettledEndNowAndStart) {
  struct Case {
    std::optional<std::int64_t> settledEnd;
    std::int64_t now;
    std::int64_t end;
  };
  const Case cases[] = {
      {400, 500, 400},           // a pending switch stops the shown end
      {600, 500, 500},           // never past now
      {50, 500, 100},            // never before start: zero length
      {std::nullopt, 80, 100},   // a clock behind the start
      {std::nullopt, 500, 500},  // plain: now
  };
  for (const auto& c : cases) {
    const Block block = liveBlockAsBlock(openEditor(100, c.settledEnd), c.now);
    EXPECT_EQ(block.end, c.end) << c.now;
    EXPECT_EQ(block.durationMs, c.end - 100);
  }
}

}  // namespace
}  // namespace orlune
