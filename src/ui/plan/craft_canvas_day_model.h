#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/planning/craft_interval.h"
#include "ui/plan/craft_canvas_block_model.h"

namespace orlune {

// The working hours of a day column, minutes of the day (0 to 1440).
struct CraftCanvasTimeRange {
  std::int64_t startMinute = 0;
  std::int64_t endMinute = 0;

  bool operator==(const CraftCanvasTimeRange&) const = default;
};

// One day column of a plan canvas.
struct CraftCanvasDayModel {
  std::string day;      // day key; identifies the column
  std::string weekday;  // "Monday"; the day key itself when it cannot be read
  std::string date;     // "Mar 5"; the day key itself when it cannot be read
  CraftInterval envelope;
  std::optional<CraftCanvasTimeRange> timeRange;  // none on a day off
  std::vector<CraftCanvasBlockModel> blocks;      // all-day first, then by start, then by id

  bool operator==(const CraftCanvasDayModel&) const = default;
};

// The order of a day's blocks: all-day blocks first, then by start, then by
// id (plain character order).
bool craftCanvasBlockOrder(const CraftCanvasBlockModel& a, const CraftCanvasBlockModel& b);

}  // namespace orlune
