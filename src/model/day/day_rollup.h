#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "database/records/block.h"
#include "model/day/day_summary.h"
#include "model/day/summary_icon.h"
#include "model/day/thing_summary.h"

namespace orlune {

// The display digest of one day that the narrated summary is written from.
// Never stored. Every duration text is the compact duration rounded to
// minutes ("12m", "1h 5m", or seconds under half a minute).

struct RollupCategory {
  std::string name;
  std::string duration;
  std::int64_t pct = 0;  // share of the day's tracked time, 0–100
  bool operator==(const RollupCategory&) const = default;
};

struct RollupActivity {
  std::string name;
  std::string duration;
  bool operator==(const RollupActivity&) const = default;
};

struct RollupThing {
  std::string label;
  std::string duration;
  std::int64_t ms = 0;
  std::int64_t sessions = 0;
  SummaryIcon icon;
  bool operator==(const RollupThing&) const = default;
};

struct BucketCategory {
  std::string name;
  std::int64_t pct = 0;  // share of the bucket's time, 0–100
  bool operator==(const BucketCategory&) const = default;
};

struct BucketThing {
  std::string label;
  std::string duration;  // the thing's time within the bucket
  SummaryIcon icon;
  bool operator==(const BucketThing&) const = default;
};

// One time-of-day bucket of the day: the blocks that start in it.
struct BucketBreakdown {
  std::string key;
  std::string label;
  std::int64_t ms = 0;  // always at least 1
  std::string duration;
  std::vector<BucketCategory> topCategories;  // at most 2
  std::vector<BucketThing> topThings;         // at most 2
  bool operator==(const BucketBreakdown&) const = default;
};

struct DayRollup {
  std::int64_t trackedMs = 0;
  std::string tracked;
  std::optional<std::string> windowLabel;  // "08:55–17:40"
  std::string longestFocus;
  std::vector<RollupCategory> categories;  // at most 5
  std::vector<RollupActivity> activities;  // at most 4
  std::vector<RollupThing> things;         // at most 6
  std::vector<BucketBreakdown> buckets;    // at most 6, in the order of the day
  std::map<std::string, SummaryIcon> iconIndex;

  bool operator==(const DayRollup&) const = default;

  // things: the day's things by total time, descending; blocks: the day's
  // blocks. Never fails; a zero total gives category shares of 0.
  static DayRollup init(const DaySummary& summary, const std::vector<ThingSummary>& things,
                        const std::vector<Block>& blocks, const Calendar& zone,
                        const Localizer& localizer = Localizer{});

  // The non-empty buckets in the order of the definitions; each block counts
  // whole in the bucket of its local start hour.
  static std::vector<BucketBreakdown> bucketBreakdowns(const std::vector<Block>& blocks,
                                                       const std::vector<ThingSummary>& things,
                                                       const Calendar& zone,
                                                       const Localizer& localizer = Localizer{});
};

// part / whole × 100, rounded half away from zero; 0 when whole is not
// positive.
std::int64_t summaryPercent(std::int64_t part, std::int64_t whole);

}  // namespace orlune
