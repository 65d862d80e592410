#include "model/day/work_mix.h"

#include "model/day/saturating_ms.h"

namespace orlune {

WorkMix WorkMix::init(const std::vector<Total>& byWorkType) {
  WorkMix mix;
  mix.bands = {{Kind::meetings}, {Kind::messaging}, {Kind::output}, {Kind::intake}};
  for (const auto& total : byWorkType) {
    if (total.ms < 1) continue;
    Kind kind = Kind::intake;
    if (total.key == "Meeting") {
      kind = Kind::meetings;
    } else if (total.key == "Chatting") {
      kind = Kind::messaging;
    } else if (total.key == "Coding" || total.key == "Writing" || total.key == "Designing") {
      kind = Kind::output;
    }
    auto& band = mix.bands[static_cast<std::size_t>(kind)];
    band.durationMs = saturatingAddMs(band.durationMs, total.ms);
  }
  std::int64_t sum = 0;
  for (const auto& band : mix.bands) sum = saturatingAddMs(sum, band.durationMs);
  for (auto& band : mix.bands) {
    band.share = sum > 0 ? static_cast<double>(band.durationMs) / static_cast<double>(sum) : 0.0;
  }
  return mix;
}

std::int64_t WorkMix::durationMs(Kind kind) const {
  for (const auto& band : bands) {
    if (band.kind == kind) return band.durationMs;
  }
  return 0;
}

}  // namespace orlune
