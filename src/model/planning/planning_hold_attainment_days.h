#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/streams/model_update_scheduler.h"

namespace orlune {

// Hold attainment for a batch of days through the planning updater: the
// streams, work designations, ownership and hold overrides are loaded once;
// each day that has blocks is measured and its detached outcomes refreshed.
class PlanningHoldAttainmentDays final : public HoldAttainmentDayUpdater {
 public:
  void updateDays(const std::vector<std::string>& days, std::int64_t nowMs, Connection& connection) override;
};

}  // namespace orlune
