#pragma once

#include <functional>
#include <optional>

#include "calendar/calendar_source_name.h"
#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "services/login_item/login_item_controlling.h"
#include "ui/onboarding/history_shortcut_reach.h"

namespace orlune {

// What the first run reaches of the application, as closures made by its
// wiring. An absent closure is an absent service: the action that needs it
// does nothing. Closures are called on the main thread; the asynchronous
// ones do their database work elsewhere and answer on the main thread.
struct OnboardingServices {
  // The recording controller: its state now, consent, and a re-read.
  std::function<RecordingController::State()> recordingState;
  std::function<void()> setRecordingOn;
  std::function<void()> recheckPermission;
  // Opens the desktop's accessibility settings, where it has them.
  std::function<void()> openAccessibilitySettings;

  // The login item: its status now, and the user's choice (the answer is
  // the status read after it, none when the change failed).
  std::function<LoginItemStatus()> loginStatus;
  std::function<void(bool on, std::function<void(std::optional<LoginItemStatus>)>)> setStartAtLogin;

  // The stored usage-data and calendar choices, read once (false for a
  // choice whose read failed), and the usage-data switch's write.
  std::function<void(std::function<void(bool usageData, bool calendar)>)> loadChoices;
  std::function<void(bool on, std::function<void(bool stored)>)> storeUsageData;
  // Whether this build counts and sends usage data (it has an analytics
  // key); when not, the switch is off and disabled and its row says why.
  bool usageCountsAvailable = true;
  // Where Ctrl+Shift+H opens History from, as the day and done screens say.
  HistoryShortcutReach historyShortcutReach = HistoryShortcutReach::wholeDesktop;

  // The calendar service: switching it on, the stored switch, and its
  // start-up.
  std::function<void()> turnOnCalendar;
  std::function<void(std::function<void(bool storedOn)>)> readCalendarStoredOn;
  std::function<void()> startCalendar;

  // The permission monitor's calendar permission, its refresh, and where
  // the calendar access is changed.
  std::function<CalendarPermissionState()> calendarPermission;
  // How much of what is in front the desktop names (absent: everything).
  std::function<FrontWindowCoverage()> frontWindowCoverage;
  // Sets up what names the windows in front (GNOME's Shell extension);
  // absent where nothing can be set up.
  std::function<void()> setUpFrontWindowReports;
  std::function<void()> refreshCalendarPermission;
  std::function<void()> openCalendarSettings;
  // Where the calendars are read from (absent: a calendar folder); the
  // desktop's folder chooser, answering whether a folder was chosen (and
  // stored, to be read from then on); reading the calendars again.
  std::function<CalendarSourceName()> calendarSource;
  std::function<void(std::function<void(bool chosen)>)> chooseCalendarFolder;
  std::function<void()> checkCalendarAgain;

  // Calls `changed` on the main thread after each change of the recording
  // state or of the published permissions; the answer ends that (called
  // once, before whatever `changed` reaches goes away).
  std::function<std::function<void()>(std::function<void()> changed)> observe;
};

}  // namespace orlune
