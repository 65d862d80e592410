#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/serial_executor.h"
#include "platform/compositor_window_processes.h"

namespace orlune {

// The room sway's bars leave on its outputs, as sway last told it. Reading
// never waits on sway: each read hands back the last answer and asks sway
// again on a worker thread of its own (one ask at a time), so the next read
// sees any change; an ask sway leaves unanswered keeps the last answer.
// The first ask goes out when it is made. Read from one
// thread; destroying it waits for an ask in flight.
class SwayUsableAreas {
 public:
  // Sway's answer to a workspaces request (empty when it gave none).
  using Ask = std::function<std::string()>;

  explicit SwayUsableAreas(Ask ask);
  ~SwayUsableAreas();
  SwayUsableAreas(const SwayUsableAreas&) = delete;
  SwayUsableAreas& operator=(const SwayUsableAreas&) = delete;

  // The visible workspaces' areas of the last answer (none before the first).
  std::vector<SwayWorkspaceArea> areas();

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<SwayWorkspaceArea> areas;
    bool asking = false;
  };

  void askAgain();

  Ask ask_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  SerialExecutor worker_{"sway areas", SerialExecutor::ShutdownPolicy::DropPending};
};

}  // namespace orlune
