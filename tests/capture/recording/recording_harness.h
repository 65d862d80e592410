#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "base/main_executor.h"
#include "capture/recording/accessibility_permission.h"

namespace orlune::testing {

// Jobs that would run off the main thread wait here until the test runs
// them, so every interleaving is the test's choice.
class ManualBackground {
 public:
  std::function<void(std::function<void()>)> runner() {
    return [this](std::function<void()> job) { jobs_.push_back(std::move(job)); };
  }
  std::size_t pending() const { return jobs_.size(); }
  // Runs the oldest job; false when none waits.
  bool runOne() {
    if (jobs_.empty()) return false;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    job();
    return true;
  }
  // Runs the newest job, for reads that finish out of order.
  bool runNewest() {
    if (jobs_.empty()) return false;
    auto job = std::move(jobs_.back());
    jobs_.pop_back();
    job();
    return true;
  }

 private:
  std::deque<std::function<void()>> jobs_;
};

// A scriptable desktop for the permission model: the trust answer, the
// probes' answers in turn (nullopt once the script ends), and the waits
// asked for.
struct PermissionDesktop {
  bool trusted = false;
  int prompts = 0;
  std::deque<std::optional<bool>> probes;
  int probesRead = 0;
  std::vector<std::chrono::milliseconds> sleeps;

  AccessibilityPermission::Dependencies dependencies(MainExecutor& main, ManualBackground& background) {
    AccessibilityPermission::Dependencies deps;
    deps.main = &main;
    deps.runInBackground = background.runner();
    deps.trustedFastPath = [this] { return trusted; };
    deps.showSystemPrompt = [this] { ++prompts; };
    deps.probeRead = [this]() -> std::optional<bool> {
      ++probesRead;
      if (probes.empty()) return std::nullopt;
      auto answer = probes.front();
      probes.pop_front();
      return answer;
    };
    deps.sleep = [this](std::chrono::milliseconds d) { sleeps.push_back(d); };
    return deps;
  }
};

// Runs main-thread work and background jobs until both are idle.
inline void settleRecording(ManualMainExecutor& main, ManualBackground& background) {
  for (;;) {
    const bool ranMain = main.runPending() > 0;
    const bool ranJob = background.runOne();
    if (!ranMain && !ranJob) return;
  }
}

}  // namespace orlune::testing
