#pragma once

#include <optional>
#include <string_view>

#include "database/records/block.h"

namespace orlune {

class Row;

// Where the columns a Block is formed from sit in a statement's rows; -1
// for a column the statement lacks (a file's `blocks` during its migration).
struct BlockColumnPositions {
  int id = -1;
  int start = -1;
  int end = -1;
  int appName = -1;
  int bundleID = -1;
  int windowTitle = -1;
  int url = -1;
  int appPath = -1;
  int documentPath = -1;
  int entity = -1;
  int category = -1;
  int activityType = -1;
  int day = -1;
  int thingID = -1;
  int siteDomain = -1;
  int workType = -1;
  int endedPulled = -1;
  int engagementSignalVersion = -1;
  int firstTypingOffsetMs = -1;
  int briefDepartureCount = -1;
  int briefDepartureDurationMs = -1;
  int terminalTool = -1;
  int terminalProgram = -1;
  // Read by no Block, yet required by BlockRow::decode.
  int typingSeconds = -1;
  int activeSeconds = -1;
  int mediaSeconds = -1;
  int videoSeconds = -1;

  // The first column of each name in the row's statement, as Row finds it.
  static BlockColumnPositions of(const Row& row);
};

// Forms the block of one `blocks` row in place, reading each value by
// position straight from the statement, with the result of Block::fromRow
// over BlockRow::decode: `siteName` is the name the row's site shows under.
// False, with `out` left unspecified, for a row that only the decode by
// name reads as it should: a value of another storage class, a required
// value absent, ended_pulled other than 0 or 1, or no id (which no Block
// has). With `requireActivitySeconds` the four activity seconds count as
// required too, as BlockRow::decode reads them. For the reads of many rows.
bool formBlockByPosition(const Row& row, const BlockColumnPositions& positions,
                         const std::optional<std::string_view>& siteName, bool requireActivitySeconds,
                         Block& out);

}  // namespace orlune
