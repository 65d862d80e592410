#pragma once

#include <chrono>
#include <functional>

#include "stores/observation_retry_timer.h"

namespace orlune::bench {

// A benchmark's observations never fail over: no retry is ever armed.
class NoRetryTimer final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds, std::function<void()>) override {}
};

}  // namespace orlune::bench
