#pragma once

#include "database/records/unobserved_cause.h"

namespace orlune {

// Whether capture runs, or why it stopped, as `meta` `captureStopCause` says.
struct CaptureStopState {
  bool running = false;
  UnobservedCause cause = UnobservedCause::quit;  // meaningful only when stopped

  static CaptureStopState runningState() { return {true, UnobservedCause::quit}; }
  static CaptureStopState stopped(UnobservedCause cause) { return {false, cause}; }
  bool operator==(const CaptureStopState&) const = default;
};

}  // namespace orlune
