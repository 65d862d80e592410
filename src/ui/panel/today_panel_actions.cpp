#include "ui/panel/today_panel_actions.h"

namespace orlune {

void openTodayPanelDestination(const TodayPanelActions& actions, const TodayPanelDestination& destination) {
  switch (destination.kind) {
    case TodayPanelDestination::Case::stream:
      if (actions.openStream) actions.openStream(destination.anchorKey);
      return;
    case TodayPanelDestination::Case::thing:
      if (actions.openThing) actions.openThing(destination.thingID);
      return;
    case TodayPanelDestination::Case::today:
      if (actions.openToday) actions.openToday();
      return;
  }
}

std::optional<TodayPanelCalendarAction> todayPanelCalendarAction(const TodayRestOfDay& rest) {
  if (rest.kind != TodayRestOfDay::Case::unavailable) return std::nullopt;
  if (rest.reason == TodayCalendarUnavailable::calendarOff ||
      rest.reason == TodayCalendarUnavailable::revoked)
    return TodayPanelCalendarAction::openCalendarSettings;
  return std::nullopt;
}

void runTodayPanelCalendarAction(const TodayPanelActions& actions, TodayPanelCalendarAction action) {
  const auto& run = action == TodayPanelCalendarAction::openCalendarSettings
                        ? actions.openCalendarSettings
                        : actions.openSystemCalendarSettings;
  if (run) run();
}

TodayPanelSky todayPanelSky(int hour) {
  if (hour >= 5 && hour <= 11) return TodayPanelSky::morning;
  if (hour >= 12 && hour <= 17) return TodayPanelSky::midday;
  return TodayPanelSky::night;
}

}  // namespace orlune
