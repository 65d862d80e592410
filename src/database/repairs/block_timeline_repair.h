#pragma once

#include <cstdint>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DerivedDayWriters;

struct BlockTimelineRepairCounts {
  std::int64_t trimmed = 0;  // blocks whose start was moved past the blocks before them
  std::int64_t deleted = 0;  // blocks left with less than a second
  bool operator==(const BlockTimelineRepairCounts&) const = default;
};

// Makes the stored timeline a sequence of blocks that do not overlap and last
// at least a second: walks every block by start then id, moves a block's start
// to the latest end seen before it, and deletes a block with less than 1000 ms
// left (inverted, empty, contained in an earlier one, or too short). A block's
// end never changes. Every touched day then loses its summary, rollup and
// "logout" events and gets a fresh rollup from its remaining blocks, or is
// invalidated when none remain.
//
// Runs on the caller's connection inside its transaction (the migration's)
// and throws the first database error. The history is streamed, not loaded:
// memory grows with the number of changed blocks only.
BlockTimelineRepairCounts repairBlockTimeline(Connection& connection, const Calendar& calendar,
                                              std::int64_t nowMs, DerivedDayWriters& derivedDays);

}  // namespace orlune
