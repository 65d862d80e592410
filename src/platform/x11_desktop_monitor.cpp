#include "platform/x11_desktop_monitor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <ctime>

namespace orlune {
namespace {

std::int64_t monitorMonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

std::unique_ptr<X11DesktopMonitor> X11DesktopMonitor::start(Options options) {
  auto events = X11Connection::open(options.displayName);
  if (!events) return nullptr;
  auto keys = X11Connection::open(options.displayName);
  auto queries = X11Connection::open(options.displayName);
  if (!keys || !queries) return nullptr;
  return std::unique_ptr<X11DesktopMonitor>(
      new X11DesktopMonitor(std::move(options), std::move(events), std::move(keys), std::move(queries)));
}

X11DesktopMonitor::X11DesktopMonitor(Options options, std::unique_ptr<X11Connection> events,
                                     std::unique_ptr<X11Connection> keys,
                                     std::unique_ptr<X11Connection> queries)
    : options_(std::move(options)),
      events_(std::move(events)),
      keys_(std::move(keys)),
      queries_(std::move(queries)) {
  Display* display = events_->display();
  activeAtom_ = events_->atom("_NET_ACTIVE_WINDOW");
  netWmNameAtom_ = events_->atom("_NET_WM_NAME");
  wmNameAtom_ = XA_WM_NAME;
  XSelectInput(display, events_->root(), PropertyChangeMask);

  int errorBase = 0;
  if (XFixesQueryExtension(display, &xfixesEventBase_, &errorBase)) {
    XFixesSelectSelectionInput(display, events_->root(), events_->atom("CLIPBOARD"),
                               XFixesSetSelectionOwnerNotifyMask);
    clipboardWatched_ = true;
  }
  int eventBase = 0;
  hasScreenSaver_ = XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
  hasDpms_ = DPMSQueryExtension(display, &eventBase, &errorBase) != 0;

  Display* keyDisplay = keys_->display();
  int firstEvent = 0;
  int firstError = 0;
  if (XQueryExtension(keyDisplay, "XInputExtension", &xiOpcode_, &firstEvent, &firstError)) {
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(keyDisplay, &major, &minor) == Success) {
      unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bits, XI_RawKeyPress);
      XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
      XISelectEvents(keyDisplay, keys_->root(), &mask, 1);
      keysCounted_ = true;
    }
  }
  keys_->sync();

  refreshActiveWindow();
  refreshScreenState();
  events_->sync();

  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
  }
  thread_ = std::thread([this] { run(); });
}

X11DesktopMonitor::~X11DesktopMonitor() {
  stopping_ = true;
  if (wakePipe_[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakePipe_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (const int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void X11DesktopMonitor::setListener(Listener listener) {
  // Waits for a call in progress, so an old listener is never called after.
  std::lock_guard calling(listenerCallMutex_);
  std::lock_guard lock(stateMutex_);
  listener_ = std::move(listener);
}

void X11DesktopMonitor::run() {
  auto nextRefresh = monitorMonotonicMs() + options_.refreshInterval.count();
  while (!stopping_) {
    if (events_->isDead() || keys_->isDead()) {
      connected_ = false;
      std::lock_guard lock(stateMutex_);
      front_.reset();
      return;
    }
    pollfd fds[3] = {{events_->fd(), POLLIN, 0}, {keys_->fd(), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const auto wait = std::max<std::int64_t>(0, nextRefresh - monitorMonotonicMs());
    // Xlib may already hold events read from the socket.
    const bool queued = XPending(events_->display()) > 0 || XPending(keys_->display()) > 0;
    if (!queued) ::poll(fds, wakePipe_[0] >= 0 ? 3 : 2, static_cast<int>(std::min<std::int64_t>(wait, 1000)));
    if (stopping_) break;
    drainEvents();
    drainKeys();
    if (monitorMonotonicMs() >= nextRefresh) {
      refreshScreenState();
      nextRefresh = monitorMonotonicMs() + options_.refreshInterval.count();
    }
  }
}

void X11DesktopMonitor::drainEvents() {
  Display* display = events_->display();
  bool activeChanged = false;
  bool titleChanged = false;
  while (!events_->isDead() && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == PropertyNotify) {
      const auto& property = event.xproperty;
      if (property.window == events_->root() && property.atom == activeAtom_) {
        activeChanged = true;
      } else if (property.window == observedWindow_ &&
                 (property.atom == netWmNameAtom_ || property.atom == wmNameAtom_)) {
        titleChanged = true;
      }
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == observedWindow_ &&
               observedWindow_ != 0) {
      // The window manager may leave the root naming a window that is gone.
      activeChanged = true;
    } else if (xfixesEventBase_ >= 0 && event.type == xfixesEventBase_ + XFixesSelectionNotify) {
      clipboardChanges_.fetch_add(1);
    }
  }
  // A burst of events is one change.
  if (activeChanged) {
    refreshActiveWindow();
    notify(Change::activeWindow);
  } else if (titleChanged) {
    refreshTitle();
    notify(Change::title);
  }
}

void X11DesktopMonitor::drainKeys() {
  Display* display = keys_->display();
  while (!keys_->isDead() && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == GenericEvent && event.xcookie.extension == xiOpcode_ &&
        event.xcookie.evtype == XI_RawKeyPress) {
      keyDowns_.fetch_add(1);
    }
  }
}

X11WindowInfo X11DesktopMonitor::describe(X11Connection& connection, unsigned long window) {
  X11WindowInfo info;
  info.window = window;
  info.pid = connection.windowProcessID(window);
  info.title = connection.windowTitle(window).value_or("");
  if (const auto hint = connection.windowClass(window)) {
    info.wmInstance = hint->first;
    info.wmClass = hint->second;
  }
  info.gtkApplicationID =
      connection.textProperty(window, connection.atom("_GTK_APPLICATION_ID"), 1024).value_or("");
  info.kdeDesktopFile =
      connection.textProperty(window, connection.atom("_KDE_NET_WM_DESKTOP_FILE"), 1024).value_or("");
  return info;
}

void X11DesktopMonitor::refreshActiveWindow() {
  Display* display = events_->display();
  unsigned long active = events_->windowProperty(events_->root(), activeAtom_).value_or(0);
  XWindowAttributes attributes;
  if (active != 0 && XGetWindowAttributes(display, active, &attributes) == 0) active = 0;
  if (active != observedWindow_) {
    if (observedWindow_ != 0) XSelectInput(display, observedWindow_, NoEventMask);
    if (active != 0) XSelectInput(display, active, PropertyChangeMask | StructureNotifyMask);
    observedWindow_ = active;
  }
  std::optional<X11WindowInfo> front;
  if (active != 0) {
    front = describe(*events_, active);
    // A window that vanished while it was read is no front window.
    if (XGetWindowAttributes(display, active, &attributes) == 0) front.reset();
  }
  std::lock_guard lock(stateMutex_);
  front_ = std::move(front);
}

void X11DesktopMonitor::refreshTitle() {
  const auto title = events_->windowTitle(observedWindow_);
  std::lock_guard lock(stateMutex_);
  if (front_ && front_->window == observedWindow_) front_->title = title.value_or("");
}

void X11DesktopMonitor::refreshScreenState() {
  Display* display = events_->display();
  if (events_->isDead()) return;
  if (hasScreenSaver_) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info && XScreenSaverQueryInfo(display, events_->root(), info)) {
      idleMsAtSample_ = static_cast<std::int64_t>(info->idle);
      sampledAtMs_ = monitorMonotonicMs();
      saverActive_ = info->state == ScreenSaverOn;
    }
    if (info) XFree(info);
  }
  if (hasDpms_) {
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (DPMSInfo(display, &level, &enabled)) displayAsleep_ = enabled && level != DPMSModeOn;
  }
}

void X11DesktopMonitor::notify(Change change) {
  std::lock_guard calling(listenerCallMutex_);
  Listener listener;
  std::optional<X11WindowInfo> front;
  {
    std::lock_guard lock(stateMutex_);
    listener = listener_;
    front = front_;
  }
  if (listener) listener(change, front);
}

std::optional<X11WindowInfo> X11DesktopMonitor::frontWindow() const {
  std::lock_guard lock(stateMutex_);
  return front_;
}

std::optional<double> X11DesktopMonitor::idleSeconds() {
  if (!connected_ || !hasScreenSaver_) return std::nullopt;
  const std::int64_t idle = idleMsAtSample_.load();
  if (idle < 0) return std::nullopt;
  const std::int64_t since = std::max<std::int64_t>(0, monitorMonotonicMs() - sampledAtMs_.load());
  return static_cast<double>(idle + since) / 1000.0;
}

std::optional<std::uint64_t> X11DesktopMonitor::keyDownCount() {
  if (!connected_ || !keysCounted_) return std::nullopt;
  return keyDowns_.load();
}

std::optional<std::int64_t> X11DesktopMonitor::clipboardChangeCount() {
  if (!connected_ || !clipboardWatched_) return std::nullopt;
  return clipboardChanges_.load();
}

std::vector<X11WindowInfo> X11DesktopMonitor::clientWindows() {
  std::lock_guard lock(queryMutex_);
  std::vector<X11WindowInfo> out;
  if (queries_->isDead()) return out;
  for (const unsigned long window :
       queries_->windowListProperty(queries_->root(), queries_->atom("_NET_CLIENT_LIST"))) {
    out.push_back(describe(*queries_, window));
  }
  return out;
}

std::optional<X11Connection::Icon> X11DesktopMonitor::windowIcon(unsigned long window, int maxSide) {
  std::lock_guard lock(queryMutex_);
  return queries_->windowIcon(window, maxSide);
}

}  // namespace orlune
