#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/localization.h"
#include "capture/recording/recording_controller.h"
#include "ui/onboarding/onboarding_calendar.h"
#include "ui/onboarding/onboarding_screen.h"

namespace orlune {

// Recording counts as ready while it records or is paused; not without a
// controller or before consent and permission.
bool onboardingRecordingReady(std::optional<RecordingController::State> state);

// Back shows from the second screen on; "Skip the rest" from the Calendar
// screen up to the startup screen.
bool onboardingShowsBack(int step);
bool onboardingShowsSkip(int step);

// The primary slot of the footer.
enum class OnboardingPrimaryButton : std::uint8_t { notNow, continueButton, done };
OnboardingPrimaryButton onboardingPrimaryButton(OnboardingScreen screen, bool recordingReady,
                                                OnboardingCalendarState calendarState);

// The footer never moves past the last screen or before the first.
inline int onboardingNextStep(int step) {
  return step + 1 > kOnboardingLastStep ? kOnboardingLastStep : step + 1;
}
inline int onboardingPreviousStep(int step) { return step - 1 < 0 ? 0 : step - 1; }

// One progress capsule.
struct OnboardingProgressDot {
  bool reached = false;  // selection fill; else the faint foreground
  double opacity = 1;
  double width = 6;
  double height = 6;
  bool operator==(const OnboardingProgressDot&) const = default;
};

std::array<OnboardingProgressDot, kOnboardingScreenCount> onboardingProgressDots(int step);
// "Step 6 of 12", the dots' one accessible name.
std::string onboardingProgressLabel(const Localizer& localizer, int step);

}  // namespace orlune
