#pragma once

#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/components/geometry.h"
#include "ui/plan/craft_canvas_day_model.h"
#include "ui/plan/craft_week_timeline.h"

namespace orlune {

// One button of the weekday selector.
struct CraftWeekdayButtonModel {
  std::string day;      // the day key it selects
  std::string weekday;  // "MON": the first three characters, upper-cased
  std::string date;     // "Mar 5", unchanged
  bool isSelected = false;
  std::string spokenName;  // "Show Monday"

  bool operator==(const CraftWeekdayButtonModel&) const = default;
};

// One button per day in the days' order; the day whose key is the selected
// one is selected (none when no key matches).
std::vector<CraftWeekdayButtonModel> craftWeekdayButtons(const std::vector<CraftCanvasDayModel>& days,
                                                         const std::string& selectedDay,
                                                         const Localizer& localizer);

// A tile of the single-day canvas: its block, frame (in the card's
// coordinates) and flags.
struct CraftDayCanvasTile {
  const CraftCanvasBlockModel* block = nullptr;  // one of the day's blocks
  RectF frame;
  bool condensed = false;
  bool markerOnly = false;

  bool operator==(const CraftDayCanvasTile&) const = default;
};

// Where everything of one day's card lies at a width: padding 16, heading,
// the all-day tiles 8 apart, then the timed region with its time rail (42
// points) and the area of the blocks, 56 points an hour and never lower than
// the asked minimum. Timed tiles share lanes only where their real times
// overlap, and are at least 28 points high; the region clips them.
struct CraftDayCanvasLayout {
  static constexpr double kPadding = 16;
  static constexpr double kSpacing = 8;
  static constexpr double kHeadingHeight = 40;
  static constexpr double kAllDayMinimumHeight = 28;
  static constexpr double kRailWidth = 42;
  static constexpr double kCornerRadius = 16;
  static constexpr double kMarkerOnlyWidth = 28;

  RectF heading;
  std::vector<CraftDayCanvasTile> allDay;
  CraftWeekTimeline timeline;
  RectF rail;
  RectF blockArea;  // the grid and the timed tiles; clips them
  std::vector<CraftDayCanvasTile> timed;
  double height = 0;

  bool operator==(const CraftDayCanvasLayout&) const = default;

  static CraftDayCanvasLayout make(const CraftCanvasDayModel& day, double width, double minimumTimedHeight);
  // The tiles point into the day: a temporary day would leave them dangling.
  static CraftDayCanvasLayout make(CraftCanvasDayModel&& day, double width,
                                   double minimumTimedHeight) = delete;
};

}  // namespace orlune
