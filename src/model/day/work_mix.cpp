#include "model/day/work_mix.h"

#include "model/day/saturating_ms.h"

namespace orlune {

WorkMix WorkMix::init(const std::vector<Total>& byWorkType) {
  WorkMix mix;
  mix.bands = {{Kind::meetings}, {Kind::messaging}, {Kind::output}, {Kind::intake}};
  for (const auto& total : byWorkType) {
    if (total.ms < 1) continue;
    auto& slot = mix.bands[static_cast<std::size_t>(band(total.key))];
    slot.durationMs = saturatingAddMs(slot.durationMs, total.ms);
  }
  for (const auto& slot : mix.bands) mix.totalMs = saturatingAddMs(mix.totalMs, slot.durationMs);
  for (auto& slot : mix.bands) {
    slot.share =
        mix.totalMs > 0 ? static_cast<double>(slot.durationMs) / static_cast<double>(mix.totalMs) : 0.0;
  }
  return mix;
}

WorkMix::Kind WorkMix::band(std::string_view workType) {
  if (workType == "Meeting") return Kind::meetings;
  if (workType == "Chatting") return Kind::messaging;
  if (workType == "Coding" || workType == "Writing" || workType == "Designing") return Kind::output;
  return Kind::intake;
}

std::int64_t WorkMix::durationMs(Kind kind) const {
  for (const auto& band : bands) {
    if (band.kind == kind) return band.durationMs;
  }
  return 0;
}

}  // namespace orlune
