#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace orlune {

// Lets work that may end after its owner is gone (a detached thread's
// result, a child process's exit) reach the owner only while the owner
// lives. The owner keeps the gate and closes it first on teardown; a callback
// made by guard() runs while the gate is open, holding the close off until it
// returns, and does nothing once the gate is closed. What the callbacks share
// with the gate outlives the owner, so a late one touches nothing of it.
class LifetimeGate {
 public:
  LifetimeGate();
  ~LifetimeGate();
  LifetimeGate(const LifetimeGate&) = delete;
  LifetimeGate& operator=(const LifetimeGate&) = delete;

  // After it returns no guarded callback runs, and none is running.
  void close();

  template <typename... Args>
  std::function<void(Args...)> guard(std::function<void(Args...)> callback) const {
    return [state = state_, callback = std::move(callback)](Args... args) {
      std::lock_guard lock(state->mutex);
      if (state->open && callback) callback(std::forward<Args>(args)...);
    };
  }

 private:
  struct State {
    // Recursive: a guarded callback may be called from within another.
    std::recursive_mutex mutex;
    bool open = true;
  };
  std::shared_ptr<State> state_;
};

}  // namespace orlune
