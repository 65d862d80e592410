#pragma once

#include <cstdint>
#include <vector>

#include "settings/working_schedule_state.h"

namespace orlune {

// What the stored profile depends on: the working schedule, the day-fact
// derivation version, the authority and erase epochs, whether calendar and
// people are on, and the attendee identity-signal versions.
struct YouProfileSemanticState {
  WorkingScheduleState schedule;
  int derivationVersion = 7;
  std::int64_t authorityEpoch = 0;
  std::int64_t eraseEpoch = 0;
  bool calendarEnabled = false;
  bool peopleEnabled = false;
  int supportedIdentitySignalVersion = 1;
  std::vector<int> retainedIdentitySignalVersions;  // ascending, at most 8
  bool operator==(const YouProfileSemanticState&) const = default;
};

}  // namespace orlune
