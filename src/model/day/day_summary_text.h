#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/day/day_rollup.h"
#include "model/day/summary_segment.h"

namespace orlune {

// How a day is told.
struct DayNarrativeShape {
  enum class Kind {
    brief,     // no bucket, or one with under 25 minutes tracked
    single,    // one bucket with at least 25 minutes tracked
    anchored,  // one thing dominating the day across buckets
    steady,    // every bucket led by the same category (steadyCategory)
    arc,       // buckets led by categories that all differ
    mixed,     // leading categories that repeat without being all the same
  };
  Kind kind = Kind::brief;
  std::string steadyCategory;  // set for steady only

  bool operator==(const DayNarrativeShape&) const = default;
};

// A day's shape with the buckets its sentences speak of: the rollup's
// buckets, or their last three when there are four or more.
struct DayShape {
  DayNarrativeShape shape;
  std::vector<BucketBreakdown> buckets;
  bool droppedEarlierBuckets = false;
  std::optional<RollupThing> anchor;
  bool isToday = false;

  bool operator==(const DayShape&) const = default;

  static DayShape make(const DayRollup& rollup, bool isToday);
};

// The phrasing seed of a day: the stable hash of its tracked time, longest
// focus, all its buckets and its things, so the same day always reads the
// same.
std::uint64_t summarySeed(const DayRollup& rollup);
// The text the seed is the hash of.
std::string summarySeedText(const DayRollup& rollup);

// The narrated summary of one day: one to three sentences, never empty.
SummarySegments renderDaySummary(const DayRollup& rollup, bool isToday,
                                 const Localizer& localizer = Localizer{});

}  // namespace orlune
