#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/calendar.h"
#include "model/day/stream_ownership_reader.h"

namespace orlune {

// How often attention moved from one work stream to another during a day,
// per local hour (index 0 for 00:00–00:59): each switch among the day's
// transitions counts at the wall-clock hour of its start in `calendar`, so
// both passes of a repeated hour count in its one index and a skipped hour's
// index stays 0. Moves within one stream are not counted. Pure.
std::array<std::int64_t, 24> hourlyStreamSwitches(const std::vector<StreamTransition>& transitions,
                                                  const Calendar& calendar);

}  // namespace orlune
