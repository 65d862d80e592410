#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/today/today_pick_back_up.h"
#include "model/today/today_rest_of_day.h"
#include "ui/panel/today_panel_destination.h"

namespace orlune {

// What the Today panel asks the application to do. Every control of the
// panel calls exactly one of these; an empty one does nothing.
struct TodayPanelActions {
  std::function<void()> openToday;
  std::function<void()> openInsights;
  std::function<void()> openHistory;
  std::function<void()> openSettings;
  std::function<void(const std::string& anchorKey)> openStream;
  std::function<void(std::int64_t thingID)> openThing;
  std::function<void(const TodayPickBackUp&)> openPickBackUp;
  std::function<void()> openCalendarSettings;
  std::function<void()> openSystemCalendarSettings;
  std::function<void()> resumeRecording;
};

// Sends a destination to its action: a stream to openStream, a thing to
// openThing, today to openToday.
void openTodayPanelDestination(const TodayPanelActions& actions, const TodayPanelDestination& destination);

// The rest strip's calendar action: the program's calendar settings while
// its calendar is off, and when its calendars cannot be read (where they
// are read from is chosen there, on this desktop); none in every other
// state.
enum class TodayPanelCalendarAction : std::uint8_t { openCalendarSettings, openSystemCalendarSettings };
std::optional<TodayPanelCalendarAction> todayPanelCalendarAction(const TodayRestOfDay& rest);
void runTodayPanelCalendarAction(const TodayPanelActions& actions, TodayPanelCalendarAction action);

// The header's sky by the local hour: 5–11 morning, 12–17 midday, else night.
enum class TodayPanelSky : std::uint8_t { morning, midday, night };
TodayPanelSky todayPanelSky(int hour);

}  // namespace orlune
