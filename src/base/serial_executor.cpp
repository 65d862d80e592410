#include "base/serial_executor.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orlune {

struct SerialExecutor::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  ShutdownPolicy policy = ShutdownPolicy::FinishPending;
  std::optional<BackgroundPriority> priority;
  std::thread worker;
  std::thread::id workerId;
  std::mutex joining;  // one shutdown() joins; others wait for it

  // The worker keeps the state alive itself, so it may outlive the executor
  // when the executor was destroyed from one of its tasks.
  static void run(std::shared_ptr<State> self) {
    if (self->priority) runThisThreadInTheBackground(*self->priority);
    for (;;) {
      std::function<void()> task;
      std::deque<std::function<void()>> dropped;  // destroyed after the lock is released
      {
        std::unique_lock lock(self->mutex);
        self->wake.wait(lock, [&] { return self->stopping || !self->tasks.empty(); });
        if (self->tasks.empty() || (self->stopping && self->policy == ShutdownPolicy::DropPending)) {
          dropped.swap(self->tasks);
          return;
        }
        task = std::move(self->tasks.front());
        self->tasks.pop_front();
      }
      try {
        task();
      } catch (...) {
        // A posted task has nobody to report to; the executor keeps going.
      }
    }
  }
};

SerialExecutor::SerialExecutor(std::string name, ShutdownPolicy policy,
                               std::optional<BackgroundPriority> priority)
    : state_(std::make_shared<State>()) {
  state_->policy = policy;
  state_->priority = priority;
  state_->worker = std::thread(&State::run, state_);
  state_->workerId = state_->worker.get_id();
  // Thread names are limited to 15 bytes.
  ::pthread_setname_np(state_->worker.native_handle(), name.substr(0, 15).c_str());
}

SerialExecutor::~SerialExecutor() { shutdown(); }

bool SerialExecutor::post(std::function<void()> task) {
  // The task may destroy this executor before post() returns; the local
  // reference keeps the state alive until then.
  const std::shared_ptr<State> state = state_;
  {
    std::lock_guard lock(state->mutex);
    if (state->stopping) return false;
    state->tasks.push_back(std::move(task));
  }
  state->wake.notify_one();
  return true;
}

void SerialExecutor::shutdown() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  if (std::this_thread::get_id() == state_->workerId) {
    // From one of our own tasks: the worker cannot join itself. Unless
    // another thread is already joining it, let it finish on its own.
    std::unique_lock joining(state_->joining, std::try_to_lock);
    if (joining.owns_lock() && state_->worker.joinable()) state_->worker.detach();
    return;
  }
  std::lock_guard joining(state_->joining);
  if (state_->worker.joinable()) state_->worker.join();
}

bool SerialExecutor::isCurrentThread() const { return std::this_thread::get_id() == state_->workerId; }

}  // namespace orlune
