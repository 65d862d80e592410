#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// The login manager's view of this session, polled on a thread of its own
// and read from memory: whether the session is locked (LockedHint) and which
// processes hold an "idle" inhibitor (video players keeping the display
// awake). Every call to the bus is bounded by a short timeout; a bus or a
// login manager that does not answer reads as "not locked, no inhibitors".
//
// With `watchSessionBus` the desktop's session bus is watched as well
// (SessionBusWatch): an active screen saver counts as locked, and the
// windows of GNOME's idle inhibitors add their processes to the inhibitors.
class LogindSessionMonitor {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the system bus when absent
    std::chrono::milliseconds refreshInterval{1000};
    std::chrono::milliseconds callTimeout{50};
    bool watchSessionBus = false;
    std::optional<std::string> sessionBusAddress;  // the user's session bus when absent
    // The process of a top-level X window, for GNOME's inhibitors (absent:
    // they are left out).
    std::function<std::optional<std::int32_t>(std::uint32_t window)> processOfWindow;
  };

  // nullptr when the bus cannot be reached.
  static std::unique_ptr<LogindSessionMonitor> start(Options options);
  ~LogindSessionMonitor();
  LogindSessionMonitor(const LogindSessionMonitor&) = delete;
  LogindSessionMonitor& operator=(const LogindSessionMonitor&) = delete;

  // Locked by the login manager, or a screen saver is active.
  bool sessionLocked() const;
  bool screenSaverActive() const;
  std::vector<std::int32_t> idleInhibitorProcessIDs() const;
  // How many refreshes have completed (for tests waiting for one).
  std::uint64_t refreshes() const;

  struct State;

 private:
  explicit LogindSessionMonitor(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace orlune
