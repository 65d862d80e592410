#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/desktop_input.h"
#include "platform/x11_connection.h"

namespace orlune {

// A window as the desktop describes it: enough to find its application.
struct X11WindowInfo {
  unsigned long window = 0;
  std::optional<std::int32_t> pid;
  std::string title;
  std::string wmInstance;
  std::string wmClass;
  std::string gtkApplicationID;
  std::string kdeDesktopFile;
  bool operator==(const X11WindowInfo&) const = default;
};

// Watches the X server on a thread of its own and keeps what capture asks
// for every second ready in memory: the active window (EWMH
// _NET_ACTIVE_WINDOW) and its title, idle time (screen-saver extension),
// the key-press count (XInput2 raw key events, on a connection of their
// own; keys are counted, never kept), clipboard owner changes (XFixes; the
// contents are never read), whether the screen saver runs and whether the
// display sleeps (DPMS). Reads never wait for the server. A lost server
// makes every read "unknown".
class X11DesktopMonitor final : public DesktopInput {
 public:
  struct Options {
    std::string displayName;  // $DISPLAY when empty
    std::chrono::milliseconds refreshInterval{200};
  };
  enum class Change { activeWindow, title };
  // Called on the monitor's thread with the new front window.
  using Listener = std::function<void(Change, const std::optional<X11WindowInfo>&)>;

  // nullptr when the display cannot be opened.
  static std::unique_ptr<X11DesktopMonitor> start(Options options);
  ~X11DesktopMonitor() override;
  X11DesktopMonitor(const X11DesktopMonitor&) = delete;
  X11DesktopMonitor& operator=(const X11DesktopMonitor&) = delete;

  void setListener(Listener listener);

  std::optional<X11WindowInfo> frontWindow() const;
  std::optional<double> idleSeconds() override;
  std::optional<std::uint64_t> keyDownCount() override;
  std::optional<std::int64_t> clipboardChangeCount() override;
  bool screenSaverActive() const { return saverActive_.load(); }
  bool displayAsleep() const { return displayAsleep_.load(); }
  bool isConnected() const { return connected_.load(); }

  // The managed windows (_NET_CLIENT_LIST) with their descriptions, asked of
  // the server on a third connection.
  std::vector<X11WindowInfo> clientWindows();
  std::optional<X11Connection::Icon> windowIcon(unsigned long window, int maxSide = 256);

 private:
  X11DesktopMonitor(Options options, std::unique_ptr<X11Connection> events,
                    std::unique_ptr<X11Connection> keys, std::unique_ptr<X11Connection> queries);
  void run();
  void drainEvents();
  void drainKeys();
  void refreshActiveWindow();
  void refreshTitle();
  void refreshScreenState();
  void notify(Change change);
  X11WindowInfo describe(X11Connection& connection, unsigned long window);

  Options options_;
  std::unique_ptr<X11Connection> events_;
  std::unique_ptr<X11Connection> keys_;
  std::unique_ptr<X11Connection> queries_;
  std::mutex queryMutex_;

  int xiOpcode_ = -1;
  int xfixesEventBase_ = -1;
  bool hasScreenSaver_ = false;
  bool hasDpms_ = false;
  unsigned long activeAtom_ = 0;
  unsigned long netWmNameAtom_ = 0;
  unsigned long wmNameAtom_ = 0;
  unsigned long observedWindow_ = 0;  // on the monitor thread only

  mutable std::mutex stateMutex_;
  std::optional<X11WindowInfo> front_;
  Listener listener_;
  std::mutex listenerCallMutex_;

  std::atomic<bool> connected_{true};
  std::atomic<bool> keysCounted_{false};
  std::atomic<std::uint64_t> keyDowns_{0};
  std::atomic<bool> clipboardWatched_{false};
  std::atomic<std::int64_t> clipboardChanges_{0};
  std::atomic<std::int64_t> idleMsAtSample_{-1};
  std::atomic<std::int64_t> sampledAtMs_{0};
  std::atomic<bool> saverActive_{false};
  std::atomic<bool> displayAsleep_{false};

  int wakePipe_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace orlune
