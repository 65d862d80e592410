#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

// How often attention moved from one work stream to another during a day,
// per local hour (index 0 for 00:00–00:59) and in total.
struct HourlyStreamSwitches {
  std::array<std::int64_t, 24> hours{};
  std::int64_t total = 0;  // always the sum of hours
  bool operator==(const HourlyStreamSwitches&) const = default;
};

// Counts the stream switches among the day's blocks (in any order) at the
// local wall-clock hour of each switch in `calendar`: both passes of a
// repeated hour count in its one index, a skipped hour's index stays 0.
// Moves within one stream are not counted. Pure.
HourlyStreamSwitches hourlyStreamSwitches(const std::vector<Block>& blocks,
                                          const StreamOwnershipSnapshot& ownership, const Calendar& calendar);

}  // namespace orlune
