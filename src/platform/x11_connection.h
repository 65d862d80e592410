#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Xlib's types, without pulling its macros into every includer.
struct _XDisplay;

namespace orlune {

// One Xlib connection. Protocol errors (a window that vanished between two
// requests, a bad property) never end the process: they are counted and the
// request reads as "nothing". A lost server marks the connection dead
// instead of exiting.
class X11Connection {
 public:
  // nullptr when the display cannot be opened. An empty name means $DISPLAY.
  static std::unique_ptr<X11Connection> open(const std::string& displayName);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  _XDisplay* display() const { return display_; }
  unsigned long root() const { return root_; }
  int fd() const;
  bool isDead() const;
  unsigned long atom(const char* name);

  // Properties of a window. Reads are bounded (maxBytes); a missing window
  // or property gives nullopt.
  std::optional<unsigned long> windowProperty(unsigned long window, unsigned long property);
  std::optional<std::uint32_t> cardinalProperty(unsigned long window, unsigned long property);
  std::vector<unsigned long> windowListProperty(unsigned long window, unsigned long property,
                                                std::size_t maxItems = 4096);
  // A text property as valid UTF-8 (UTF8_STRING repaired, STRING read as
  // Latin-1, COMPOUND_TEXT converted).
  std::optional<std::string> textProperty(unsigned long window, unsigned long property,
                                          std::size_t maxBytes = 64 * 1024);
  // _NET_WM_NAME, else WM_NAME.
  std::optional<std::string> windowTitle(unsigned long window);
  // WM_CLASS: instance and class.
  std::optional<std::pair<std::string, std::string>> windowClass(unsigned long window);
  // The process of the client that made the window: the server's own
  // record (X-Resource), else _NET_WM_PID when WM_CLIENT_MACHINE is this host.
  std::optional<std::int32_t> windowProcessID(unsigned long window);
  // _NET_WM_ICON: the largest icon up to maxSide pixels, as width, height
  // and 0xAARRGGBB pixels.
  struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
  };
  std::optional<Icon> windowIcon(unsigned long window, int maxSide = 256);

  // Sends every queued request and waits for the server's answer.
  void sync();

  // How many protocol errors any connection of the process has had.
  static std::uint64_t protocolErrors();

 private:
  X11Connection(_XDisplay* display);
  _XDisplay* display_;
  unsigned long root_;
  bool hasXRes_ = false;
  std::atomic<bool> dead_{false};
};

}  // namespace orlune
