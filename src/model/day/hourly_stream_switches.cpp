#include "model/day/hourly_stream_switches.h"

namespace orlune {

std::array<std::int64_t, 24> hourlyStreamSwitches(const std::vector<StreamTransition>& transitions,
                                                  const Calendar& calendar) {
  std::array<std::int64_t, 24> counts{};
  for (const auto& transition : transitions) {
    if (transition.kind != StreamTransition::Kind::streamSwitch) continue;
    const int hour = calendar.components(transition.start).hour;
    if (hour >= 0 && hour < 24) ++counts[static_cast<std::size_t>(hour)];
  }
  return counts;
}

}  // namespace orlune
