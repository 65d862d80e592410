#include "database/records/block.h"

namespace orlune {

std::optional<Block> Block::fromRow(const BlockRow& row, const std::optional<std::string>& siteName) {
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
  b.sourceAppName = row.appName;
  b.bundleID = row.bundleID;
  b.windowTitle = row.windowTitle;
  b.url = row.url;
  b.appPath = row.appPath;
  b.documentPath = row.documentPath;
  b.entity = row.entity;
  b.thingID = row.thingID;
  b.siteDomain = row.siteDomain;
  b.category = row.category;
  b.activityType = row.activityType;
  b.workType = row.workType;
  b.endedPulled = row.endedPulled;
  b.engagement = row.engagement();
  b.day = row.day;
  b.terminalProgram = row.terminalProgram;
  return b;
}

}  // namespace orlune
