#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

// A closed range of day keys: the smallest and the largest.
struct DayKeyRange {
  std::string lower;
  std::string upper;
  bool operator==(const DayKeyRange&) const = default;
};

// The counts of one run of the browser identity re-derivation. Not stored.
struct BrowserIdentityBackfillReport {
  std::int64_t addressableBlocks = 0;
  std::int64_t originOnlyBlocks = 0;
  std::optional<DayKeyRange> addressableDays;
  std::optional<DayKeyRange> originOnlyDays;
  std::int64_t thingsRekeyed = 0;
  std::int64_t thingsMerged = 0;
  std::int64_t thingsSplit = 0;
  std::int64_t blocksRemapped = 0;
  bool operator==(const BrowserIdentityBackfillReport&) const = default;
};

}  // namespace orlune
