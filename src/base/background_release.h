#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "base/lifetime_gate.h"

namespace orlune {

// Lets large shared values go on another thread. A value shared through
// share() is destroyed, once its last owner lets it go, by a task handed to
// `run` (a background executor's post), so that the thread that drops the
// last reference to a large snapshot (the user-interface thread tearing a
// page down, say) does not spend its turn freeing it. Once closed (the
// destructor closes), and without `run`, a value goes where its last owner
// lets it go; so does one whose task `run` drops or cannot take.
//
// close() must come before whatever `run` hands tasks to goes away. Safe
// from any thread.
class BackgroundRelease {
 public:
  using Run = std::function<void(std::function<void()>)>;

  explicit BackgroundRelease(Run run);
  ~BackgroundRelease();
  BackgroundRelease(const BackgroundRelease&) = delete;
  BackgroundRelease& operator=(const BackgroundRelease&) = delete;

  // After it returns no value is handed to `run`, and none is being handed.
  void close();

  template <typename T>
  std::shared_ptr<const T> share(T value) const {
    if (!hand_) return std::make_shared<const T>(std::move(value));
    return std::shared_ptr<const T>(new T(std::move(value)),
                                    [hand = hand_](const T* released) { handOver(hand, released); });
  }

 private:
  using Hand = std::function<void(std::shared_ptr<const void>)>;

  template <typename T>
  static void handOver(const Hand& hand, const T* released) noexcept {
    try {
      // Should anything here throw, the value goes here, as it unwinds.
      hand(std::shared_ptr<const void>(released));
    } catch (...) {
    }
  }

  LifetimeGate gate_;
  Hand hand_;
};

}  // namespace orlune
