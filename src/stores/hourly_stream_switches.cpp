#include "stores/hourly_stream_switches.h"

#include "model/streams/stream_transitions.h"

namespace orlune {

HourlyStreamSwitches hourlyStreamSwitches(const std::vector<Block>& blocks,
                                          const StreamOwnershipSnapshot& ownership,
                                          const Calendar& calendar) {
  HourlyStreamSwitches counts;
  for (const auto& transition : StreamAnalytics::transitions(blocks, ownership)) {
    if (transition.kind != StreamAnalytics::TransitionKind::streamSwitch) continue;
    const int hour = calendar.components(transition.start).hour;
    if (hour < 0 || hour > 23) continue;
    ++counts.hours[static_cast<std::size_t>(hour)];
    ++counts.total;
  }
  return counts;
}

}  // namespace orlune
