#include "stores/live_block_composition.h"

#include <algorithm>

#include "model/day/saturating_ms.h"

namespace orlune {

Block liveBlockAsBlock(const LiveBlock& open, std::int64_t nowMs) {
  Block block;
  const std::int64_t shownEnd = open.settledEnd ? std::min(*open.settledEnd, nowMs) : nowMs;
  block.id = 0;
  block.start = open.start;
  block.end = std::max(open.start, shownEnd);
  block.durationMs = std::max<std::int64_t>(0, saturatingSubMs(block.end, block.start));
  block.appName = open.appName;
  block.sourceAppName = open.appName;
  block.bundleID = open.bundleID;
  block.windowTitle = open.windowTitle;
  block.url = open.url;
  block.appPath = open.appPath;
  block.entity = open.entity;
  block.thingID = open.thingID;
  block.siteDomain = open.siteDomain;
  block.category = open.category;
  block.activityType = open.activityType;
  block.workType = open.workType;
  return block;
}

LiveBlockComposition LiveBlockComposition::compose(std::vector<Block> stored, std::int64_t nowMs,
                                                   const LiveBlock& open) {
  LiveBlockComposition composition;
  if (!stored.empty() && open.start < stored.back().end) {
    composition.blocks = std::move(stored);
    return composition;
  }
  composition.current = liveBlockAsBlock(open, nowMs);
  composition.blocks = std::move(stored);
  composition.blocks.push_back(*composition.current);
  return composition;
}

}  // namespace orlune
