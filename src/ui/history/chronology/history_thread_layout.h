#pragma once

namespace orlune::history_thread_layout {

// The chronology column's measures, in pixels.
inline constexpr double kItemSpacing = 12;  // between the thread's items
inline constexpr double kEndpointCardHeight = 128;
inline constexpr double kEndpointCardCornerRadius = 17;
inline constexpr double kEndpointClockPadding = 22;
inline constexpr double kEndpointClockSpacing = 4;  // between the time and its marker
inline constexpr double kAnnotationSpacer = 103;    // silent room before a note's text
inline constexpr double kAnnotationMinimumHeight = 56;
inline constexpr double kLiveSpacer = 70;  // puts the live dot on the thread's axis
inline constexpr double kLiveDotZoneWidth = 28;
inline constexpr double kLiveDotZoneHeight = 32;
inline constexpr double kLiveHaloSide = 28;
inline constexpr double kLiveDotSide = 10;
inline constexpr double kLiveTextPadding = 12;
inline constexpr double kLiveMinimumHeight = 32;
inline constexpr int kLivePulseMs = 1800;  // each way

// The live halo at a pulse phase from 0 (still: half size, 72 % opaque) to
// 1 (full size, 5 % opaque); the phase runs ease-in-out each way.
struct HaloLook {
  double scale = 0.5;
  double opacity = 0.72;
  bool operator==(const HaloLook&) const = default;
};
inline constexpr HaloLook haloLook(double phase) { return {0.5 + 0.5 * phase, 0.72 + (0.05 - 0.72) * phase}; }

}  // namespace orlune::history_thread_layout
