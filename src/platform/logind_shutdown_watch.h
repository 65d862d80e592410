#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orlune {

// Hears the login manager announce that the machine shuts down or reboots
// (org.freedesktop.login1's PrepareForShutdown(true) on the system bus), on
// a thread of its own. The signal counts only from the connection that owns
// the login manager's name; anyone else sending it changes nothing. While
// running it holds a "delay" inhibitor for shutdown, so the announcement
// leaves time to stop in order; the inhibitor goes with the process (or
// release()).
class LogindShutdownWatch {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the system bus when absent
    std::function<void()> onPrepareForShutdown;
  };

  // nullptr when the bus cannot be reached.
  static std::unique_ptr<LogindShutdownWatch> start(Options options);
  ~LogindShutdownWatch();
  LogindShutdownWatch(const LogindShutdownWatch&) = delete;
  LogindShutdownWatch& operator=(const LogindShutdownWatch&) = delete;

  // Whether the shutdown delay is held (the login manager granted it).
  bool holdsDelay() const;
  // Lets the shutdown go on; any thread.
  void release();

  struct State;

 private:
  explicit LogindShutdownWatch(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace orlune
