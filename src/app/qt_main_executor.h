#pragma once

#include <functional>

#include "base/main_executor.h"

namespace orlune {

// Runs posted work on the Qt application's thread, in posting order, from
// its event loop. Work posted while no application exists is dropped.
class QtMainExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override;
};

}  // namespace orlune
