#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orlune {

// Whether the desktop's session bus is there, followed on a thread of its
// own over a connection of its own: `onChange(false)` once when it goes
// away, `onChange(true)` once when a bus answers at its address again
// (looked for every `retry`). The parts that need the bus (notifications,
// the single instance's name, the accessibility bus) come back by
// themselves; this only tells when, so that the app can say so.
class SessionBusPresence {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the user's session bus when absent
    std::chrono::milliseconds retry{1000};
    // Called on the presence's thread.
    std::function<void(bool present)> onChange;
  };

  // nullptr when there is no session bus to begin with.
  static std::unique_ptr<SessionBusPresence> start(Options options);
  ~SessionBusPresence();
  SessionBusPresence(const SessionBusPresence&) = delete;
  SessionBusPresence& operator=(const SessionBusPresence&) = delete;

  struct State;

 private:
  explicit SessionBusPresence(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace orlune
