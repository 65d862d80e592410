#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/records/block.h"

namespace orlune {

class StreamOwnershipSnapshot;
struct StreamSummary;

// One continuous piece of work on one stream within one day: the day's
// blocks attributed to the stream, from the first one's start to the latest
// end. Work on other streams in between does not break it; only a hole in
// the recorded activity of more than one hour does.
struct StreamStretch {
  std::int64_t streamID = 0;
  std::string day;
  std::int64_t start = 0;      // its first block's start
  std::int64_t end = 0;        // the latest end among its blocks
  std::int64_t trackedMs = 0;  // the sum of its blocks' durations
  bool isOpen = false;         // holds the open block (id 0) capture has not stored yet
  std::vector<Block> blocks;   // in the order given

  bool operator==(const StreamStretch&) const = default;

  // "streamID:start", e.g. "7:90".
  std::string id() const;
};

namespace StreamStretches {

// A stretch with at least this much tracked time is significant.
inline constexpr std::int64_t kSignificantTrackedMs = 60'000;

// The stretches of the summaries' streams in one day's blocks (ascending
// start, the open block included), each block attributed to the stream that
// owned its thing over its span. Sorted by start, then stream id.
std::vector<StreamStretch> build(const std::string& day, const std::vector<Block>& blocks,
                                 const std::vector<StreamSummary>& summaries,
                                 const StreamOwnershipSnapshot& ownership);

// The stretches with at least one minute tracked, in their given order.
std::vector<StreamStretch> significant(const std::vector<StreamStretch>& stretches);

}  // namespace StreamStretches

}  // namespace orlune
