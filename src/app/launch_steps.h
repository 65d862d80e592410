#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orlune {

class MainExecutor;

// A fixed list of steps run one per turn of the main loop: each step, when
// done, posts the next, so the loop paints and answers input between them.
// Whether to go on is asked before every step; once it says no, no later
// step runs and the finish never comes. Main thread only; a run outlived by
// its posted turns does nothing when they come.
class LaunchSteps {
 public:
  using Timed = std::function<void(std::string_view step, std::chrono::nanoseconds took)>;

  LaunchSteps(MainExecutor& main, std::function<bool()> goOn);
  ~LaunchSteps();
  LaunchSteps(const LaunchSteps&) = delete;
  LaunchSteps& operator=(const LaunchSteps&) = delete;

  void add(std::string name, std::function<void()> step);
  // Posts the first step; `finished` runs in the turn after the last one.
  // A second start does nothing.
  void start(std::function<void()> finished);
  // Called after each step with how long it took.
  void onTimed(Timed timed);

  bool started() const;
  bool running() const;
  std::size_t stepsDone() const;

 private:
  struct State;
  static void runNext(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_;
};

}  // namespace orlune
