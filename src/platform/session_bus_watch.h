#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// What the desktop's session bus says about idling, watched on a thread of
// its own and read from memory:
// - whether a screen saver is active: org.freedesktop.ScreenSaver and
//   org.gnome.ScreenSaver, asked once when a service appears and then
//   followed through its ActiveChanged signal. A signal counts only when it
//   comes from the connection that owns that service's name at the time; any
//   other client sending one is ignored.
// - GNOME's session-manager inhibitors (org.gnome.SessionManager): the top-
//   level windows of those that inhibit idling (flag 8), polled while the
//   session manager is on the bus (its owner followed like the savers').
// Every call is bounded by a short timeout; a bus or service that does not
// answer reads as "not active, no inhibitors". When the bus goes away, the
// watch connects again (once a second) to the one that comes back.
class SessionBusWatch {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the user's session bus when absent
    std::chrono::milliseconds refreshInterval{1000};
    std::chrono::milliseconds callTimeout{50};
    // Called on the watch's thread whenever the screen savers' combined
    // active state changes.
    std::function<void(bool active)> onScreenSaverChange;
  };

  // GNOME's inhibitor flag for "the session is kept from going idle".
  static constexpr std::uint32_t kGnomeIdleInhibitFlag = 8;

  // nullptr when the bus cannot be reached.
  static std::unique_ptr<SessionBusWatch> start(Options options);
  ~SessionBusWatch();
  SessionBusWatch(const SessionBusWatch&) = delete;
  SessionBusWatch& operator=(const SessionBusWatch&) = delete;

  bool screenSaverActive() const;
  // The top-level X window ids of GNOME's idle inhibitors (0 left out).
  std::vector<std::uint32_t> gnomeIdleInhibitorWindows() const;
  // How many polls have completed (for tests waiting for one).
  std::uint64_t refreshes() const;

  struct State;

 private:
  explicit SessionBusWatch(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace orlune
