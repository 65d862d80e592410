#include "app/launch_steps.h"

#include <utility>
#include <vector>

#include "base/main_executor.h"

namespace orlune {

struct LaunchSteps::State {
  MainExecutor* main = nullptr;
  std::function<bool()> goOn;
  std::vector<std::pair<std::string, std::function<void()>>> steps;
  std::function<void()> finished;
  Timed timed;
  std::size_t next = 0;
  bool started = false;
  bool ended = false;
};

LaunchSteps::LaunchSteps(MainExecutor& main, std::function<bool()> goOn) : state_(std::make_shared<State>()) {
  state_->main = &main;
  state_->goOn = std::move(goOn);
}

// Turns still posted find the run ended.
LaunchSteps::~LaunchSteps() { state_->ended = true; }

void LaunchSteps::add(std::string name, std::function<void()> step) {
  state_->steps.emplace_back(std::move(name), std::move(step));
}

void LaunchSteps::onTimed(Timed timed) { state_->timed = std::move(timed); }

void LaunchSteps::start(std::function<void()> finished) {
  if (state_->started) return;
  state_->started = true;
  state_->finished = std::move(finished);
  std::weak_ptr<State> weak = state_;
  state_->main->post([weak] {
    if (auto state = weak.lock()) runNext(state);
  });
}

bool LaunchSteps::started() const { return state_->started; }
bool LaunchSteps::running() const { return state_->started && !state_->ended; }
std::size_t LaunchSteps::stepsDone() const { return state_->next; }

void LaunchSteps::runNext(const std::shared_ptr<State>& state) {
  if (state->ended) return;
  if (state->goOn && !state->goOn()) {
    state->ended = true;
    return;
  }
  if (state->next == state->steps.size()) {
    state->ended = true;
    if (auto finished = std::move(state->finished)) finished();
    return;
  }
  auto& [name, step] = state->steps[state->next];
  const auto began = std::chrono::steady_clock::now();
  // Taken out first: a step may end the run, or destroy its owner.
  const std::string stepName = name;
  auto run = std::move(step);
  ++state->next;
  run();
  if (state->ended) return;  // the step ended the run, or its owner is gone
  if (state->timed) state->timed(stepName, std::chrono::steady_clock::now() - began);
  std::weak_ptr<State> weak = state;
  state->main->post([weak] {
    if (auto again = weak.lock()) runNext(again);
  });
}

}  // namespace orlune
