#include "ui/onboarding/onboarding_flow.h"

namespace orlune {

OnboardingFlow::OnboardingFlow(OnboardingServices services, std::function<void()> onFinish)
    : services_(std::move(services)),
      onFinish_(std::move(onFinish)),
      self_(std::make_shared<OnboardingFlow*>(this)) {
  if (services_.loginStatus) loginStatus_ = services_.loginStatus();
  if (services_.loadChoices) {
    std::weak_ptr<OnboardingFlow*> weak = self_;
    services_.loadChoices([weak](bool usageData, bool calendar) {
      auto self = weak.lock();
      if (!self || !*self) return;
      OnboardingFlow& flow = **self;
      flow.choicesLoaded_ = true;
      // A choice made before the stored one arrived stands.
      if (!flow.usageWriteInFlight_) flow.usageData_ = usageData;
      if (!flow.calendarAskedHere_) flow.calendarEnabled_ = calendar;
      flow.changed();
    });
  }
  if (services_.observe) {
    std::weak_ptr<OnboardingFlow*> weak = self_;
    stopObserving_ = services_.observe([weak] {
      auto self = weak.lock();
      if (self && *self) (*self)->changed();
    });
  }
}

OnboardingFlow::~OnboardingFlow() {
  *self_ = nullptr;
  if (stopObserving_) stopObserving_();
}

void OnboardingFlow::changed() {
  if (onChange_) onChange_();
}

std::optional<RecordingController::State> OnboardingFlow::recordingState() const {
  if (!services_.recordingState) return std::nullopt;
  return services_.recordingState();
}

FrontWindowCoverage OnboardingFlow::frontWindowCoverage() const {
  return services_.frontWindowCoverage ? services_.frontWindowCoverage() : FrontWindowCoverage::complete;
}

std::optional<CalendarPermissionState> OnboardingFlow::calendarPermission() const {
  if (!services_.calendarPermission) return std::nullopt;
  return services_.calendarPermission();
}

OnboardingCalendarState OnboardingFlow::calendarState() const {
  return onboardingCalendarState(calendarEnabled_, calendarPermission(), calendarAskedHere_);
}

OnboardingPrimaryButton OnboardingFlow::primaryButton() const {
  return onboardingPrimaryButton(screen(), recordingReady(), calendarState());
}

void OnboardingFlow::endSplash() {
  if (!showingSplash_) return;
  showingSplash_ = false;
  screenChanged();
}

void OnboardingFlow::advance() {
  if (showingSplash_) return;
  if (screen() == OnboardingScreen::done) {
    finish();
    return;
  }
  step_ = onboardingNextStep(step_);
  screenChanged();
}

void OnboardingFlow::back() {
  if (showingSplash_ || step_ == 0) return;
  step_ = onboardingPreviousStep(step_);
  screenChanged();
}

void OnboardingFlow::finish() {
  if (onFinish_) onFinish_();
}

void OnboardingFlow::screenChanged() {
  calendarWatch_.reset();
  if (!showingSplash_ && screen() == OnboardingScreen::calendar && services_.calendarPermission) {
    calendarWatch_.emplace(services_.calendarPermission());
  }
  changed();
}

void OnboardingFlow::setUsageData(bool on) {
  if (!services_.storeUsageData || usageWriteInFlight_) {
    changed();  // the switch shows the stored choice again
    return;
  }
  usageWriteInFlight_ = true;
  std::weak_ptr<OnboardingFlow*> weak = self_;
  services_.storeUsageData(on, [weak, on](bool stored) {
    auto self = weak.lock();
    if (!self || !*self) return;
    OnboardingFlow& flow = **self;
    flow.usageWriteInFlight_ = false;
    if (stored) flow.usageData_ = on;
    flow.changed();
  });
}

void OnboardingFlow::setStartAtLogin(bool on) {
  if (!services_.setStartAtLogin || loginChangeInFlight_) {
    changed();
    return;
  }
  loginChangeInFlight_ = true;
  std::weak_ptr<OnboardingFlow*> weak = self_;
  services_.setStartAtLogin(on, [weak](std::optional<LoginItemStatus> status) {
    auto self = weak.lock();
    if (!self || !*self) return;
    OnboardingFlow& flow = **self;
    flow.loginChangeInFlight_ = false;
    if (status) flow.loginStatus_ = *status;
    flow.changed();
  });
}

CalendarSourceName OnboardingFlow::calendarSource() const {
  return services_.calendarSource ? services_.calendarSource() : CalendarSourceName{};
}

void OnboardingFlow::turnOnCalendar() {
  if (!services_.turnOnCalendar) return;
  const bool readsFolder = calendarSource().kind == CalendarSourceName::Kind::folder;
  if (readsFolder && calendarPermission() != CalendarPermissionState::granted) {
    if (services_.chooseCalendarFolder) return chooseCalendarFolder();
    // Without a chooser of its own the flow turns Calendar on and lets
    // the settings choose.
    enableCalendar();
    return openCalendarSettings();
  }
  enableCalendar();
}

void OnboardingFlow::enableCalendar() {
  if (!services_.turnOnCalendar) return;
  calendarEnabled_ = true;
  calendarAskedHere_ = true;
  services_.turnOnCalendar();
  changed();
}

void OnboardingFlow::openCalendarSettings() {
  // A copy: the chooser may run a nested event loop the flow does not
  // outlive.
  if (auto open = services_.openCalendarSettings) open();
}

void OnboardingFlow::chooseCalendarFolder() {
  // A copy, as above; the answer finds the flow only while it lives.
  auto choose = services_.chooseCalendarFolder;
  if (!choose) return openCalendarSettings();
  std::weak_ptr<OnboardingFlow*> weak = self_;
  choose([weak](bool chosen) {
    auto self = weak.lock();
    if (!self || !*self || !chosen) return;
    OnboardingFlow& flow = **self;
    if (!flow.calendarEnabled_) {
      flow.enableCalendar();
    } else if (flow.services_.startCalendar) {
      flow.services_.startCalendar();
    }
    if (flow.services_.refreshCalendarPermission) flow.services_.refreshCalendarPermission();
    flow.changed();
  });
}

void OnboardingFlow::checkCalendarAgain() {
  if (services_.checkCalendarAgain) services_.checkCalendarAgain();
  if (services_.refreshCalendarPermission) services_.refreshCalendarPermission();
  changed();
}

void OnboardingFlow::setRecordingOn() {
  if (services_.setRecordingOn) services_.setRecordingOn();
  changed();
}

void OnboardingFlow::recheckPermission() {
  if (services_.recheckPermission) services_.recheckPermission();
  changed();
}

void OnboardingFlow::openAccessibilitySettings() {
  if (services_.openAccessibilitySettings) services_.openAccessibilitySettings();
}

void OnboardingFlow::calendarWatchPass() {
  if (!calendarWatch_ || !services_.calendarPermission) return;
  const CalendarPermissionState now = services_.calendarPermission();
  if (calendarWatch_->pass(now, calendarEnabled_, static_cast<bool>(services_.startCalendar)) &&
      services_.readCalendarStoredOn) {
    std::weak_ptr<OnboardingFlow*> weak = self_;
    services_.readCalendarStoredOn([weak](bool storedOn) {
      auto self = weak.lock();
      if (!self || !*self || !storedOn) return;
      (*self)->services_.startCalendar();
    });
  }
  if (services_.refreshCalendarPermission) services_.refreshCalendarPermission();
  changed();
}

}  // namespace orlune
