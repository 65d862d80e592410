#pragma once

namespace orlune {

// The easing curves of the shared animations.
enum class AnimationCurve { easeOut, easeInOut, spring };

struct ThemeAnimation {
  AnimationCurve curve = AnimationCurve::easeInOut;
  double durationSeconds = 0;
  bool repeatsAutoreversing = false;
  // Spring only.
  double response = 0;
  double dampingFraction = 0;

  bool operator==(const ThemeAnimation&) const = default;
};

namespace theme {

inline constexpr ThemeAnimation quickAnimation{AnimationCurve::easeOut, 0.15};
inline constexpr ThemeAnimation standardAnimation{AnimationCurve::easeInOut, 0.24};
inline constexpr ThemeAnimation slowAnimation{AnimationCurve::easeInOut, 0.36};
// A spring settles in about its response time; that is its duration here.
inline constexpr ThemeAnimation springAnimation{AnimationCurve::spring, 0.3, false, 0.3, 0.9};
inline constexpr ThemeAnimation pulseAnimation{AnimationCurve::easeInOut, 1.8, true};

}  // namespace theme

}  // namespace orlune
