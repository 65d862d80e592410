#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orlune {

// A frame's display time in seconds from its stored delay in milliseconds:
// a missing or non-positive delay lasts 0.1 s.
double onboardingFrameDelay(std::optional<int> delayMs);

// How long each frame of an example picture shows, in frame order.
struct OnboardingPictureTimeline {
  std::vector<double> delays;
  bool operator==(const OnboardingPictureTimeline&) const = default;

  std::size_t frameCount() const { return delays.size(); }
  double duration() const;
  // The frame due `elapsed` seconds after the start: the first whose running
  // sum of delays exceeds it, else the last.
  std::size_t frameAt(double elapsed) const;
};

// A picture animates only when it has more than one frame, may play and
// reduced motion is off.
bool onboardingPicturePlays(std::size_t frameCount, bool plays, bool reduceMotion);

// The frame shown: the one set by playing, else the first when it will
// play, else the last.
std::size_t onboardingDisplayedFrame(std::optional<std::size_t> frame, std::size_t frameCount, bool plays,
                                     bool reduceMotion);

// One tick of playing: the frame due and whether the picture has come to
// rest on its last frame (it never loops).
struct OnboardingPlaybackTick {
  std::size_t frame = 0;
  bool finished = false;
  bool operator==(const OnboardingPlaybackTick&) const = default;
};
OnboardingPlaybackTick onboardingPlaybackTick(const OnboardingPictureTimeline& timeline, double elapsed);

// The playing view polls every 33 ms.
inline constexpr int kOnboardingPictureTickMs = 33;

}  // namespace orlune
