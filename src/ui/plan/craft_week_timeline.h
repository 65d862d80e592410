#pragma once

#include <cstdint>
#include <vector>

#include "ui/plan/craft_canvas_day_model.h"

namespace orlune {

// The minutes of the day a plan canvas shows: from 30 minutes before the
// earliest working hour or timed block to 30 minutes after the latest, at
// least an hour; 510–1050 (09:00–17:00 padded) when there is nothing to
// cover. The end may run past 1440.
struct CraftWeekTimeline {
  static constexpr double kHourHeight = 56;         // points per hour of the timed region
  static constexpr double kWeekTimedMinimum = 560;  // the week canvas's timed region, at least
  static constexpr double kDayTimedMinimum = 330;   // the single-day canvas's, as its callers pass it
  static constexpr double kMinimumBlockHeight = 28;

  std::int64_t startMinute = 510;
  std::int64_t endMinute = 1050;

  bool operator==(const CraftWeekTimeline&) const = default;

  // The span of the days' working hours and timed blocks (all-day blocks
  // never widen it). Minutes that are not finite are left out.
  static CraftWeekTimeline make(const std::vector<CraftCanvasDayModel>& days);
  static CraftWeekTimeline make(const CraftCanvasDayModel& day);

  // endMinute − startMinute, at least 1.
  std::int64_t span() const;
  // 56 points an hour, never less than `minimum`.
  double timedHeight(double minimum) const;
  // The milliseconds that 28 points span in a timed region of that height; 0
  // for a height that is not positive.
  std::int64_t minimumVisualDurationMs(double height) const;
  // Where a minute lies down the timed region, 0 at the top and 1 at the
  // bottom (limited to that range).
  double fraction(double minute) const;
};

// The height of the whole-week canvas for its days: the card's padding, the
// day headers, the all-day row when any day has all-day blocks, and the timed
// region of at least 560 points.
double craftWeekCanvasPreferredHeight(const std::vector<CraftCanvasDayModel>& days);

// The height of the single-day canvas of one day with the given minimum
// height of its timed region.
double craftDayCanvasPreferredHeight(const CraftCanvasDayModel& day, double minimumTimedHeight);

// The most all-day blocks on any one of the days (0 for none).
int craftAllDayRowCount(const std::vector<CraftCanvasDayModel>& days);

}  // namespace orlune
