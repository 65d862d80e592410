#include "model/day/live_block_provisional.h"

#include <algorithm>

#include "model/day/saturating_ms.h"

namespace orlune {

Block provisionalBlock(const LiveBlock& open, std::int64_t nowMs) {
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

std::vector<Block> appendProvisional(std::vector<Block> stored, std::int64_t nowMs, const LiveBlock& open) {
  if (!stored.empty() && open.start < stored.back().end) return stored;
  stored.push_back(provisionalBlock(open, nowMs));
  return stored;
}

}  // namespace orlune
