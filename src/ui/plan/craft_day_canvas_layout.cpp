#include "ui/plan/craft_day_canvas_layout.h"

#include <algorithm>

#include "ui/plan/craft_canvas_placement.h"
#include "ui/plan/craft_week_canvas_layout.h"

namespace orlune {

std::vector<CraftWeekdayButtonModel> craftWeekdayButtons(const std::vector<CraftCanvasDayModel>& days,
                                                         const std::string& selectedDay,
                                                         const Localizer& localizer) {
  std::vector<CraftWeekdayButtonModel> buttons;
  buttons.reserve(days.size());
  for (const CraftCanvasDayModel& day : days) {
    CraftWeekdayButtonModel button;
    button.day = day.day;
    button.weekday = craftDayHeaderWeekday(day.weekday);
    button.date = day.date;
    button.isSelected = day.day == selectedDay;
    button.spokenName = localizer.format(
        {"Show %@", "Show %@", "Plan canvas, VoiceOver: weekday button. Placeholder: the full weekday"},
        {day.weekday});
    buttons.push_back(std::move(button));
  }
  return buttons;
}

CraftDayCanvasLayout CraftDayCanvasLayout::make(const CraftCanvasDayModel& day, double width,
                                                double minimumTimedHeight) {
  CraftDayCanvasLayout layout;
  const double inner = std::max(width - 2 * kPadding, 0.0);
  double y = kPadding;
  layout.heading = {kPadding, y, inner, kHeadingHeight};
  y += kHeadingHeight + kSpacing;
  std::vector<const CraftCanvasBlockModel*> timedBlocks;
  for (const CraftCanvasBlockModel& block : day.blocks) {
    if (block.isAllDay) {
      layout.allDay.push_back({&block, {kPadding, y, inner, kAllDayMinimumHeight}, false, false});
      y += kAllDayMinimumHeight + kSpacing;
    } else {
      timedBlocks.push_back(&block);
    }
  }
  layout.timeline = CraftWeekTimeline::make(day);
  const double h = layout.timeline.timedHeight(minimumTimedHeight);
  layout.rail = {kPadding, y, std::min(kRailWidth, inner), h};
  const double w = std::max(inner - kRailWidth, 0.0);
  layout.blockArea = {kPadding + kRailWidth, y, w, h};
  layout.height = y + h + kPadding;

  for (const CraftCanvasPlacement& placement : CraftCanvasPlacement::placements(timedBlocks, 0)) {
    const CraftCanvasBlockModel& block = *placement.block;
    const auto frame = CraftCanvasPlacement::frame(placement, w);
    const double top = h * layout.timeline.fraction(block.displayStartMinute);
    const double bottom = h * layout.timeline.fraction(block.displayEndMinute);
    const double height = std::max(std::max(bottom - top, 0.0), CraftWeekTimeline::kMinimumBlockHeight);
    CraftDayCanvasTile tile;
    tile.block = &block;
    tile.frame = {layout.blockArea.x + frame.x, layout.blockArea.y + top, frame.width, height};
    tile.condensed = placement.laneCount >= 2;
    const bool besideHold = std::find(placement.laneRoles.begin(), placement.laneRoles.end(),
                                      CraftCanvasLaneRole::proposedHold) != placement.laneRoles.end();
    const bool ownLaneStructural =
        placement.lane >= 0 && static_cast<std::size_t>(placement.lane) < placement.laneRoles.size() &&
        placement.laneRoles[static_cast<std::size_t>(placement.lane)] == CraftCanvasLaneRole::structural;
    tile.markerOnly = frame.width < kMarkerOnlyWidth && block.state != CraftCanvasBlockState::proposedHold &&
                      besideHold && ownLaneStructural;
    layout.timed.push_back(tile);
  }
  return layout;
}

}  // namespace orlune
