#include "base/repeating_loop.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace orlune {

struct RepeatingLoop::State {
  Options options;
  std::function<void(std::stop_token)> body;
  std::mutex mutex;
  std::condition_variable_any wakeup;
  bool woken = false;
  bool paused = false;
  std::jthread thread;

  // Sleeps up to `duration`, or until paused; false once the loop is cancelled.
  bool sleep(std::stop_token stop, std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    wakeup.wait_for(lock, stop, duration, [&] { return woken || paused; });
    woken = false;
    return !stop.stop_requested();
  }

  // Waits while paused; false once the loop is cancelled.
  bool waitWhilePaused(std::stop_token stop) {
    std::unique_lock lock(mutex);
    wakeup.wait(lock, stop, [&] { return !paused; });
    woken = false;
    return !stop.stop_requested();
  }

  static void run(std::stop_token stop, std::shared_ptr<State> self) {
    if (self->options.initialDelay.count() > 0 && !self->sleep(stop, self->options.initialDelay)) return;
    while (!stop.stop_requested()) {
      if (!self->waitWhilePaused(stop)) return;
      try {
        self->body(stop);
      } catch (...) {
        // A failing run is retried at the next one; the body logs its own errors.
      }
      if (!self->sleep(stop, self->options.interval)) return;
    }
  }
};

RepeatingLoop::RepeatingLoop(Options options, std::function<void(std::stop_token)> body)
    : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  state_->body = std::move(body);
  state_->paused = state_->options.startPaused;
  state_->thread = std::jthread(&State::run, state_);
  ::pthread_setname_np(state_->thread.native_handle(), state_->options.name.substr(0, 15).c_str());
}

RepeatingLoop::~RepeatingLoop() {
  cancel();
  if (!state_->thread.joinable()) return;
  if (std::this_thread::get_id() == state_->thread.get_id()) {
    state_->thread.detach();
  } else {
    state_->thread.join();
  }
}

void RepeatingLoop::cancel() { state_->thread.request_stop(); }

bool RepeatingLoop::isCancelled() const { return state_->thread.get_stop_source().stop_requested(); }

void RepeatingLoop::wake() {
  const std::shared_ptr<State> state = state_;  // the body may destroy this loop meanwhile
  {
    std::lock_guard lock(state->mutex);
    state->woken = true;
  }
  state->wakeup.notify_all();
}

void RepeatingLoop::pause() {
  std::lock_guard lock(state_->mutex);
  state_->paused = true;
  state_->wakeup.notify_all();
}

void RepeatingLoop::resume() {
  {
    std::lock_guard lock(state_->mutex);
    state_->paused = false;
  }
  state_->wakeup.notify_all();
}

}  // namespace orlune
