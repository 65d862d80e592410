#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/thread_priority.h"

namespace orlune {

// Runs tasks one at a time, in the order they were submitted, on one worker
// thread of its own. A service that must never run two of its steps at once
// owns one of these.
//
// Shutdown (explicit or by the destructor) stops accepting tasks, lets the
// running task finish, then either runs the pending tasks (FinishPending, the
// default) or drops them (DropPending), and joins the worker. A dropped or
// refused task's future reports std::future_errc::broken_promise. A task that
// throws does not stop the executor: submit() delivers the exception through
// the future, post() discards it.
//
// Destroying the executor from one of its own tasks is allowed: the worker
// then finishes on its own after the task returns (it is not joined).
//
// A worker given a background priority lowers itself before its first task
// (runThisThreadInTheBackground), so its reads and upkeep give way to the
// user-interface thread and its painting helpers; without one it runs as
// the thread that made it.
class SerialExecutor {
 public:
  enum class ShutdownPolicy { FinishPending, DropPending };

  explicit SerialExecutor(std::string name = "serial", ShutdownPolicy policy = ShutdownPolicy::FinishPending,
                          std::optional<BackgroundPriority> priority = std::nullopt);
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  // Fire and forget. Returns false when the executor is shut down (the task
  // is dropped).
  bool post(std::function<void()> task);

  // Runs fn on the worker; the future carries its result or exception.
  template <typename F>
  auto submit(F&& fn) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
    using Result = std::invoke_result_t<std::decay_t<F>&>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(fn));
    std::future<Result> future = task->get_future();
    post([task] { (*task)(); });
    return future;
  }

  // Stops and joins as described above; later calls do nothing.
  void shutdown();
  // True on the executor's worker thread.
  bool isCurrentThread() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orlune
