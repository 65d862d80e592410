#include "ui/onboarding/onboarding_picture_timeline.h"

namespace orlune {

double onboardingFrameDelay(std::optional<int> delayMs) {
  if (!delayMs || *delayMs <= 0) return 0.1;
  return *delayMs / 1000.0;
}

double OnboardingPictureTimeline::duration() const {
  double sum = 0;
  for (double delay : delays) sum += delay;
  return sum;
}

std::size_t OnboardingPictureTimeline::frameAt(double elapsed) const {
  if (delays.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    sum += delays[i];
    if (sum > elapsed) return i;
  }
  return delays.size() - 1;
}

bool onboardingPicturePlays(std::size_t frameCount, bool plays, bool reduceMotion) {
  return frameCount > 1 && plays && !reduceMotion;
}

std::size_t onboardingDisplayedFrame(std::optional<std::size_t> frame, std::size_t frameCount, bool plays,
                                     bool reduceMotion) {
  if (frameCount == 0) return 0;
  if (frame) return *frame < frameCount ? *frame : frameCount - 1;
  return plays && !reduceMotion ? 0 : frameCount - 1;
}

OnboardingPlaybackTick onboardingPlaybackTick(const OnboardingPictureTimeline& timeline, double elapsed) {
  return {timeline.frameAt(elapsed), timeline.duration() <= elapsed};
}

}  // namespace orlune
