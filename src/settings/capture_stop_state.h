#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Why capture stopped, stored as its raw text.
enum class UnobservedCause { quit, sleep, lock, pause, crash };

std::string_view unobservedCauseText(UnobservedCause cause);
// Exact raw text only; any other text gives no cause.
std::optional<UnobservedCause> unobservedCauseFromText(std::string_view text);

// Whether capture runs, or why it stopped, as `meta` `captureStopCause` says.
struct CaptureStopState {
  bool running = false;
  UnobservedCause cause = UnobservedCause::quit;  // meaningful only when stopped

  static CaptureStopState runningState() { return {true, UnobservedCause::quit}; }
  static CaptureStopState stopped(UnobservedCause cause) { return {false, cause}; }
  bool operator==(const CaptureStopState&) const = default;
};

}  // namespace orlune
