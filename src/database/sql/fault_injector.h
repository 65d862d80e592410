#pragma once

#include <optional>

namespace orlune {

// Test hook: makes the nth statement step from now report a chosen SQLite
// result code instead of running.
class FaultInjector {
 public:
  void arm(int steps, int resultCode) {
    remaining_ = steps > 0 ? steps : 0;
    resultCode_ = resultCode;
  }
  void disarm() { remaining_ = 0; }

  // Called before each step: the injected code when this is the chosen step.
  std::optional<int> nextStep() {
    if (remaining_ <= 0) return std::nullopt;
    if (--remaining_ > 0) return std::nullopt;
    return resultCode_;
  }

 private:
  int remaining_ = 0;
  int resultCode_ = 0;
};

}  // namespace orlune
