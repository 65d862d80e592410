// How long a window takes to settle after an input, as its pixels tell: the
// window's image is read every few milliseconds, and the time of its last
// change before it stays unchanged for a quiet stretch is printed, counted
// from the input (or from a given instant). The desktop benchmarks time
// page switches and the launch to the window's content with it.
//
//   window_settle [--window ID | --name TITLE] [--click X,Y] [--key KEYSYM]
//                 [--since-realtime-ns N] [--quiet-ms 500] [--timeout-ms 10000]
//                 [--shot FILE]
//
// --window/--name: the window to watch (by id, or the first mapped one with
//   that title, waited for up to the timeout).
// --click X,Y: a click of the first button at X,Y in the window (XTest), the
//   instant of the input.
// --key KEYSYM: a key press and release (XTest), the instant of the input.
// --since-realtime-ns N: count from this wall-clock instant instead (for a
//   launch: the instant the app was started).
// --shot FILE: also writes the settled window to FILE as a binary PPM.
// Prints "settled <ms> ms (<n> changes)", or "unchanged" when nothing changed
// before the timeout; exits 1 when the window cannot be found.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::optional<Window> window;
  std::string name;
  std::optional<std::pair<int, int>> click;
  std::string key;
  std::optional<long long> sinceRealtimeNs;
  int quietMs = 500;
  int timeoutMs = 10'000;
  std::string shot;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (flag == "--window") {
      options.window = static_cast<Window>(std::strtoul(value, nullptr, 0));
    } else if (flag == "--name") {
      options.name = value;
    } else if (flag == "--click") {
      int x = 0;
      int y = 0;
      if (std::sscanf(value, "%d,%d", &x, &y) != 2) return false;
      options.click = std::make_pair(x, y);
    } else if (flag == "--key") {
      options.key = value;
    } else if (flag == "--since-realtime-ns") {
      options.sinceRealtimeNs = std::atoll(value);
    } else if (flag == "--quiet-ms") {
      options.quietMs = std::atoi(value);
    } else if (flag == "--timeout-ms") {
      options.timeoutMs = std::atoi(value);
    } else if (flag == "--shot") {
      options.shot = value;
    } else {
      return false;
    }
  }
  return options.window || !options.name.empty();
}

// The first viewable window under `parent` titled `name`.
std::optional<Window> findWindow(Display* display, Window parent, const std::string& name) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      if (name == title && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable)
        found = children[i];
      XFree(title);
    }
    if (!found) found = findWindow(display, children[i], name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window's pixels on screen (the part of it inside the screen), read
// from the root window: a window partly off screen cannot be read itself.
XImage* grab(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
    return nullptr;
  const Window root = DefaultRootWindow(display);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(screenWidth, x + attributes.width);
  const int bottom = std::min(screenHeight, y + attributes.height);
  if (right <= left || bottom <= top) return nullptr;
  return XGetImage(display, root, left, top, static_cast<unsigned>(right - left),
                   static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
}

// A digest of the window's pixels; none while it cannot be read.
std::optional<std::uint64_t> digest(Display* display, Window window) {
  XImage* image = grab(display, window);
  if (image == nullptr) return std::nullopt;
  std::uint64_t hash = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
  const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

// The window's pixels as a binary PPM.
void writeShot(Display* display, Window window, const std::string& path) {
  XImage* image = grab(display, window);
  if (image == nullptr) return;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        const unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                      static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                      static_cast<unsigned char>(pixel & image->blue_mask)};
        std::fwrite(rgb, 1, 3, out);
      }
    }
    std::fclose(out);
  }
  XDestroyImage(image);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: window_settle --window ID | --name TITLE [--click X,Y] [--key KEYSYM] "
                 "[--since-realtime-ns N] [--quiet-ms MS] [--timeout-ms MS]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_settle: no display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  const auto began = Clock::now();
  const auto deadline = began + std::chrono::milliseconds(options.timeoutMs);
  Window window = options.window.value_or(0);
  while (window == 0) {
    if (auto found = findWindow(display, DefaultRootWindow(display), options.name)) {
      window = *found;
      break;
    }
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "window_settle: no window titled %s\n", options.name.c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }

  // The instant the time is counted from.
  Clock::time_point from = Clock::now();
  if (options.sinceRealtimeNs) {
    const auto nowRealtime = std::chrono::system_clock::now().time_since_epoch();
    const auto since = std::chrono::nanoseconds(*options.sinceRealtimeNs);
    from = Clock::now() - std::chrono::duration_cast<Clock::duration>(nowRealtime - since);
  }
  std::optional<std::uint64_t> last = digest(display, window);
  if (options.click || !options.key.empty()) {
    if (options.click) {
      Window child = 0;
      int x = 0;
      int y = 0;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), options.click->first,
                            options.click->second, &x, &y, &child);
      XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
      XSync(display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      last = digest(display, window);  // a hover may change the window first
      from = Clock::now();
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
    } else {
      const KeySym keysym = XStringToKeysym(options.key.c_str());
      const KeyCode code = XKeysymToKeycode(display, keysym);
      if (keysym == NoSymbol || code == 0) {
        std::fprintf(stderr, "window_settle: no key %s\n", options.key.c_str());
        return 2;
      }
      from = Clock::now();
      XTestFakeKeyEvent(display, code, True, CurrentTime);
      XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XFlush(display);
  }

  const auto quiet = std::chrono::milliseconds(options.quietMs);
  std::optional<Clock::time_point> lastChange;
  int changes = 0;
  auto quietSince = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const auto now = Clock::now();
    const auto current = digest(display, window);
    if (current && current != last) {
      last = current;
      lastChange = now;
      quietSince = now;
      ++changes;
    } else if (now - quietSince >= quiet && (lastChange || !options.sinceRealtimeNs)) {
      break;
    }
  }
  if (!options.shot.empty()) writeShot(display, window, options.shot);
  if (!lastChange) {
    std::printf("unchanged\n");
    return 0;
  }
  const double ms = std::chrono::duration<double, std::milli>(*lastChange - from).count();
  std::printf("settled %.0f ms (%d changes)\n", ms, changes);
  XCloseDisplay(display);
  return 0;
}
