#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/streams/model_update_scheduler.h"

namespace orlune {

class StreamOwnershipSource;

// Hold attainment for a batch of days through the planning updater: the
// streams, work designations, ownership and hold overrides are loaded once;
// each day is measured and its detached outcomes refreshed. The rebuild of
// the whole model passes over days without blocks; the scheduler's recompute
// of changed days measures every day it is given.
class PlanningHoldAttainmentDays final : public HoldAttainmentDayUpdater {
 public:
  enum class DaysWithoutBlocks { measure, skip };

  // The batch's ownership comes from `ownership` (loaded anew without one),
  // which must outlive this object.
  explicit PlanningHoldAttainmentDays(DaysWithoutBlocks daysWithoutBlocks = DaysWithoutBlocks::measure,
                                      StreamOwnershipSource* ownership = nullptr)
      : daysWithoutBlocks_(daysWithoutBlocks), ownership_(ownership) {}

  void updateDays(const std::vector<std::string>& days, std::int64_t nowMs, Connection& connection) override;

 private:
  DaysWithoutBlocks daysWithoutBlocks_;
  StreamOwnershipSource* ownership_;
};

}  // namespace orlune
