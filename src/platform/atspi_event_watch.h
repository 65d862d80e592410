#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orlune {

// The accessibility events that say something changed inside an
// application: the keyboard focus moved to another element
// ("object:state-changed:focused") or a document finished loading
// ("document:load-complete"). Listens on the session's accessibility bus on a
// thread of its own, registered with the registry so that applications send
// these events, and reports the process of the application that sent each.
// When the accessibility bus goes away (with the session bus), the watch
// listens again on the one that comes back.
class AtspiEventWatch {
 public:
  struct Options {
    std::optional<std::string> sessionBusAddress;  // the user's session bus when absent
    // Called on the watch's thread with the sender's process.
    std::function<void(std::int32_t pid)> onEvent;
    // When the accessibility bus cannot be reached at start: keep looking
    // for it (once a second) rather than give up.
    bool keepTrying = false;
  };

  // nullptr when the accessibility bus cannot be reached and keepTrying is
  // off.
  static std::unique_ptr<AtspiEventWatch> start(Options options);
  ~AtspiEventWatch();
  AtspiEventWatch(const AtspiEventWatch&) = delete;
  AtspiEventWatch& operator=(const AtspiEventWatch&) = delete;

  // How many events have been reported (for tests).
  std::uint64_t eventsSeen() const;

  struct State;

 private:
  explicit AtspiEventWatch(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace orlune
