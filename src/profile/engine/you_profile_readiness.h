#pragma once

namespace orlune {

struct WorkingSchedule;

// How much completed evidence the profile wants before it speaks with
// confidence, and how much it has.
struct YouProfileReadiness {
  int targetWeeks = 0;
  int targetDays = 0;
  int observedWeeks = 0;
  int observedDays = 0;
  bool operator==(const YouProfileReadiness&) const = default;

  // Targets from the number of scheduled weekdays D (1 when none): twice
  // ⌈5 ÷ D⌉ (at least 2) weeks, and that many weeks of D days.
  static YouProfileReadiness make(const WorkingSchedule& schedule, int observedWeeks, int observedDays);
};

}  // namespace orlune
