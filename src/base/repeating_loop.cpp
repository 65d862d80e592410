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
  std::jthread thread;

  // Sleeps up to `duration`; false once the loop is cancelled.
  bool sleep(std::stop_token stop, std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    wakeup.wait_for(lock, stop, duration, [&] { return woken; });
    woken = false;
    return !stop.stop_requested();
  }

  static void run(std::stop_token stop, std::shared_ptr<State> self) {
    if (self->options.initialDelay.count() > 0 && !self->sleep(stop, self->options.initialDelay)) return;
    while (!stop.stop_requested()) {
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

}  // namespace orlune
