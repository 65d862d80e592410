#pragma once

#include <functional>
#include <memory>

#include "app/status_panel.h"
#include "calendar/calendar_source_name.h"
#include "ui/panel/today_panel_actions.h"

namespace orlune {

class AppEnvironment;
class DayRolloverTimer;
class LiveTheme;
class PortalDesktopAppearance;
class QtTheme;
struct TodayPanelNarrationMemory;

// The tray panel's content: the Today panel over the application's day
// store and the environment's panel store, drawn in a theme that follows the
// desktop and the stored appearance. It keeps the application's day store on
// today across midnight and zone changes, and the narration's memory for as
// long as the tray item lives. Main thread only.
class TodayPanelContent {
 public:
  // `calendarSource` names where the calendars are read from.
  TodayPanelContent(AppEnvironment& environment, std::function<bool()> recordingPaused,
                    std::function<TodayPanelActions()> actions,
                    std::function<CalendarSourceName()> calendarSource = {});
  ~TodayPanelContent();
  TodayPanelContent(const TodayPanelContent&) = delete;
  TodayPanelContent& operator=(const TodayPanelContent&) = delete;

  // Makes the panel's view; its preferred height goes to the panel.
  StatusPanelContentFactory factory();
  // The host's zone changed: today may be another day.
  void timeZoneChanged();

 private:
  AppEnvironment& environment_;
  std::function<bool()> recordingPaused_;
  std::function<TodayPanelActions()> actions_;
  std::function<CalendarSourceName()> calendarSource_;
  std::unique_ptr<QtTheme> qtTheme_;
  std::unique_ptr<LiveTheme> theme_;
  std::unique_ptr<PortalDesktopAppearance> desktop_;
  std::shared_ptr<TodayPanelNarrationMemory> memory_;
  std::unique_ptr<DayRolloverTimer> rollover_;
};

}  // namespace orlune
