#pragma once

#include <functional>
#include <memory>

#include "base/main_executor.h"

class QObject;

namespace orlune {

// Runs posted work on the Qt application's thread, in posting order, from
// its event loop. Work posted while no application exists is dropped, and so
// is work still waiting when the executor goes away: the objects it reaches
// are gone with their owner.
//
// Made and destroyed on the application's thread;
// `post` may be called from any thread while the executor lives.
class QtMainExecutor final : public MainExecutor {
 public:
  QtMainExecutor();
  ~QtMainExecutor() override;
  QtMainExecutor(const QtMainExecutor&) = delete;
  QtMainExecutor& operator=(const QtMainExecutor&) = delete;

  void post(std::function<void()> fn) override;

 private:
  // The receiver of the posted work, so that what is still queued when it
  // is destroyed never runs.
  std::unique_ptr<QObject> context_;
};

}  // namespace orlune
