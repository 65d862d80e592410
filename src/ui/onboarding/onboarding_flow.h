#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/onboarding/onboarding_calendar.h"
#include "ui/onboarding/onboarding_navigation.h"
#include "ui/onboarding/onboarding_services.h"

namespace orlune {

// The first run's state and actions: the splash, the step, and the choices
// several screens share (usage data, Calendar, the login item). Nothing is
// persisted here except through the services; each new flow starts at the
// splash and the first screen. Main thread only.
class OnboardingFlow {
 public:
  OnboardingFlow(OnboardingServices services, std::function<void()> onFinish);
  ~OnboardingFlow();
  OnboardingFlow(const OnboardingFlow&) = delete;
  OnboardingFlow& operator=(const OnboardingFlow&) = delete;

  // Called after any change of what the screens show, the recording state
  // and the permissions included (as they change, without a poll).
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // ---- State.
  int step() const { return step_; }
  OnboardingScreen screen() const { return static_cast<OnboardingScreen>(step_); }
  bool showingSplash() const { return showingSplash_; }
  bool usageDataOn() const { return usageData_; }
  bool calendarEnabled() const { return calendarEnabled_; }
  bool calendarAskedHere() const { return calendarAskedHere_; }
  LoginItemStatus loginStatus() const { return loginStatus_; }
  const OnboardingServices& services() const { return services_; }

  std::optional<RecordingController::State> recordingState() const;
  bool recordingReady() const { return onboardingRecordingReady(recordingState()); }
  std::optional<CalendarPermissionState> calendarPermission() const;
  FrontWindowCoverage frontWindowCoverage() const;
  OnboardingCalendarState calendarState() const;
  OnboardingPrimaryButton primaryButton() const;
  bool hasLoginItem() const { return static_cast<bool>(services_.setStartAtLogin); }

  // ---- Navigation.
  void endSplash();
  // Continue, "Not now" and Done: the next screen, or the finish on Done.
  void advance();
  void back();
  // "Skip the rest" and Done.
  void finish();

  // ---- Choices.
  // Writes the usage-data choice; the switch moves only once it is stored.
  void setUsageData(bool on);
  // Registers or unregisters the login item; the status is read after.
  void setStartAtLogin(bool on);
  // Switches the calendar service on. Where the calendars are a folder and
  // none can be read yet, the user chooses one first: cancelling the
  // chooser leaves Calendar off, and the card offers it again.
  void turnOnCalendar();
  void openCalendarSettings();
  // Reads a calendar folder chosen now from then on, switching Calendar on
  // once one was chosen.
  void chooseCalendarFolder();
  // Reads the desktop's calendars again.
  void checkCalendarAgain();
  CalendarSourceName calendarSource() const;
  void setRecordingOn();
  void recheckPermission();
  void openAccessibilitySettings();

  // One pass of the Calendar screen's once-a-second watch; nothing on other
  // screens. A new watch starts each time the Calendar screen shows.
  void calendarWatchPass();

 private:
  void changed();
  void screenChanged();
  void enableCalendar();

  OnboardingServices services_;
  std::function<void()> onFinish_;
  std::function<void()> onChange_;
  int step_ = 0;
  bool showingSplash_ = true;
  bool usageData_ = false;
  bool calendarEnabled_ = false;
  bool calendarAskedHere_ = false;
  bool choicesLoaded_ = false;
  bool usageWriteInFlight_ = false;
  bool loginChangeInFlight_ = false;
  LoginItemStatus loginStatus_ = LoginItemStatus::notFound;
  std::optional<CalendarPermissionWatch> calendarWatch_;
  // Ends the observation of the recording state and the permissions.
  std::function<void()> stopObserving_;
  // Answers that arrive after the flow is gone do nothing.
  std::shared_ptr<OnboardingFlow*> self_;
};

}  // namespace orlune
