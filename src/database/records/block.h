#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/records/block_engagement.h"
#include "database/records/block_row.h"
#include "database/records/terminal_agent.h"

namespace orlune {

// A recorded block as its readers use it: formed from a BlockRow and the
// display name of its site.
struct Block {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t durationMs = 0;
  std::string appName;                       // display name
  std::optional<std::string> sourceAppName;  // the stored application name
  std::string bundleID;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;
  std::optional<std::string> appPath;
  std::optional<std::string> documentPath;
  std::optional<std::string> entity;
  std::optional<std::int64_t> thingID;
  std::optional<std::string> siteDomain;
  std::string category;
  std::string activityType;
  std::optional<std::string> workType;
  bool endedPulled = false;
  std::optional<BlockEngagement> engagement;
  std::optional<std::string> day;
  std::optional<TerminalAgent> terminalAgent;
  std::optional<std::string> terminalProgram;

  bool operator==(const Block&) const = default;

  // nullopt for a row without an id. siteName is the site_identity name of
  // the row's site domain, when it has one.
  static std::optional<Block> fromRow(const BlockRow& row, const std::optional<std::string>& siteName);
  // The same, taking the row's texts over instead of copying them.
  static std::optional<Block> fromRow(BlockRow&& row, const std::optional<std::string>& siteName);
};

}  // namespace orlune
