#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "base/calendar.h"

namespace orlune {

class Connection;

// What bringing imported blocks under the captured-block rules changed.
struct LegacyBlockConformance {
  std::int64_t cleaned = 0;  // links or titles that carried credentials
  std::int64_t moved = 0;    // start moved past a block already kept
  std::int64_t cut = 0;      // end cut back to a block already here
  std::int64_t dropped = 0;  // left with less than a second
  // Every day an imported block was or now is on.
  std::set<std::string> touchedDays;
  bool operator==(const LegacyBlockConformance&) const = default;
};

// Holds blocks copied from an older database (ids from `firstImportedID` on)
// to the rules every captured block obeys: links cleaned by the URL sanitiser
// (`url` dropped when it is no address with a host), titles and entities with
// every address in them cleaned, no overlap and at least a second each. The
// blocks already here win: an imported block's start moves past what is
// kept before it (its day then follows the new start in `calendar`), its end
// is cut back to the start of a block already here, and what is left shorter
// than 1,000 ms is deleted. Runs inside the caller's transaction; throws the
// first database error. The history is streamed; memory grows with the
// number of changed blocks.
LegacyBlockConformance conformImportedBlocks(Connection& connection, std::int64_t firstImportedID,
                                             const Calendar& calendar);

}  // namespace orlune
