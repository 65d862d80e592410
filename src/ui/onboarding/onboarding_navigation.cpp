#include "ui/onboarding/onboarding_navigation.h"

namespace orlune {

bool onboardingRecordingReady(std::optional<RecordingController::State> state) {
  return state == RecordingController::State::recording || state == RecordingController::State::paused;
}

bool onboardingShowsBack(int step) { return step > 0; }

bool onboardingShowsSkip(int step) {
  return step >= rawValue(OnboardingScreen::calendar) && step < rawValue(OnboardingScreen::done);
}

OnboardingPrimaryButton onboardingPrimaryButton(OnboardingScreen screen, bool recordingReady,
                                                OnboardingCalendarState calendarState) {
  if (screen == OnboardingScreen::done) return OnboardingPrimaryButton::done;
  if (screen == OnboardingScreen::permission && !recordingReady) return OnboardingPrimaryButton::notNow;
  if (screen == OnboardingScreen::calendar && calendarState == OnboardingCalendarState::beforeChoosing) {
    return OnboardingPrimaryButton::notNow;
  }
  return OnboardingPrimaryButton::continueButton;
}

std::array<OnboardingProgressDot, kOnboardingScreenCount> onboardingProgressDots(int step) {
  std::array<OnboardingProgressDot, kOnboardingScreenCount> dots{};
  for (int i = 0; i < kOnboardingScreenCount; ++i) {
    OnboardingProgressDot& dot = dots.at(static_cast<std::size_t>(i));
    dot.reached = i <= step;
    dot.opacity = i < step ? 0.4 : 1.0;
    dot.width = i == step ? 20 : 6;
    dot.height = 6;
  }
  return dots;
}

std::string onboardingProgressLabel(const Localizer& localizer, int step) {
  static constexpr LocalizedString kLabel{
      "onboarding.progress", "Step %lld of %lld",
      "Onboarding progress: the current screen's position; both placeholders are numbers"};
  return localizer.format(kLabel, {std::int64_t{step + 1}, std::int64_t{kOnboardingScreenCount}});
}

}  // namespace orlune
