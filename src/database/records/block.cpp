#include "database/records/block.h"

#include <utility>

namespace orlune {

std::optional<Block> Block::fromRow(const BlockRow& row, const std::optional<std::string>& siteName) {
  return fromRow(BlockRow(row), siteName);
}

std::optional<Block> Block::fromRow(BlockRow&& row, const std::optional<std::string>& siteName) {
  if (!row.id) return std::nullopt;
  Block b;
  b.id = *row.id;
  b.start = row.start;
  b.end = row.end;
  std::int64_t duration = 0;
  if (row.end > row.start && __builtin_sub_overflow(row.end, row.start, &duration)) {
    duration = INT64_MAX;
  }
  b.durationMs = duration;
  if (row.terminalTool) b.terminalAgent = terminalAgentFromRaw(*row.terminalTool);
  if (row.siteDomain && !row.siteDomain->empty() && siteName) {
    b.appName = *siteName;
  } else if (b.terminalAgent) {
    b.appName = std::string(displayName(*b.terminalAgent));
  } else {
    b.appName = row.appName;
  }
  b.sourceAppName = std::move(row.appName);
  b.bundleID = std::move(row.bundleID);
  b.windowTitle = std::move(row.windowTitle);
  b.url = std::move(row.url);
  b.appPath = std::move(row.appPath);
  b.documentPath = std::move(row.documentPath);
  b.entity = std::move(row.entity);
  b.thingID = row.thingID;
  b.siteDomain = std::move(row.siteDomain);
  b.category = std::move(row.category);
  b.activityType = std::move(row.activityType);
  b.workType = std::move(row.workType);
  b.endedPulled = row.endedPulled;
  b.engagement = row.engagement();
  b.day = std::move(row.day);
  b.terminalProgram = std::move(row.terminalProgram);
  return b;
}

}  // namespace orlune
