#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/day/day_summary.h"

namespace orlune {

// A day's work-type time in four bands: meetings, messaging, output and
// intake, always in that order.
struct WorkMix {
  enum class Kind { meetings, messaging, output, intake };
  struct Band {
    Kind kind = Kind::meetings;
    std::int64_t durationMs = 0;
    double share = 0;  // of the four bands' sum; 0 when that sum is 0
    bool operator==(const Band&) const = default;
  };
  std::vector<Band> bands;
  std::int64_t totalMs = 0;  // the four bands' sum
  bool operator==(const WorkMix&) const = default;

  // The band of a work-type name, by exact, case-sensitive comparison;
  // callers without a work type pass empty text (intake).
  static Kind band(std::string_view workType);

  // From per-work-type totals: "Meeting" → meetings, "Chatting" → messaging,
  // "Coding", "Writing" and "Designing" → output, every other key → intake;
  // totals below 1 ms are skipped.
  static WorkMix init(const std::vector<Total>& byWorkType);

  std::int64_t durationMs(Kind kind) const;
};

}  // namespace orlune
