#include "platform/inotify_calendar_change_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace orlune {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kCalendarFolderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                                IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                                IN_MOVE_SELF;
constexpr std::uint32_t kZoneFolderEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;

using CalendarWatchClock = std::chrono::steady_clock;

// A pending, debounced notification.
struct CalendarDebounce {
  std::optional<CalendarWatchClock::time_point> first;
  CalendarWatchClock::time_point last;

  void note(CalendarWatchClock::time_point now) {
    if (!first) first = now;
    last = now;
  }
  std::optional<CalendarWatchClock::time_point> dueAt(std::chrono::milliseconds quiet,
                                                      std::chrono::milliseconds maxDelay) const {
    if (!first) return std::nullopt;
    return std::min(last + quiet, *first + maxDelay);
  }
};

}  // namespace

struct InotifyCalendarChangeSignals::Watcher {
  Options options;
  std::function<void()> onStoreChanged;
  std::function<void()> onTimeZoneChanged;
  int inotifyFd = -1;
  int stopFd = -1;
  int zoneWatch = -1;
  std::map<int, fs::path> folderWatches;
  std::thread thread;

  void watchFolder(const fs::path& folder) {
    const int wd = inotify_add_watch(inotifyFd, folder.c_str(), kCalendarFolderEvents | IN_ONLYDIR);
    if (wd >= 0) folderWatches[wd] = folder;
  }

  void watchTree() {
    watchFolder(options.root);
    std::error_code ec;
    for (fs::directory_iterator it(options.root, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      if (it->is_directory(typeError)) watchFolder(it->path());
    }
  }

  void run() {
    CalendarDebounce store;
    CalendarDebounce zone;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const auto now = CalendarWatchClock::now();
      int timeout = -1;
      for (const auto* pending : {&store, &zone}) {
        if (auto due = pending->dueAt(options.quiet, options.maxDelay)) {
          const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now).count();
          const int clipped = static_cast<int>(std::max<std::int64_t>(0, wait));
          timeout = timeout < 0 ? clipped : std::min(timeout, clipped);
        }
      }
      pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
      const int ready = ::poll(fds, 2, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (fds[1].revents != 0) return;
      if (ready > 0 && (fds[0].revents & POLLIN)) {
        const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
        const auto at = CalendarWatchClock::now();
        for (ssize_t offset = 0; length > 0 && offset < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
          offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          if (event->wd == zoneWatch) {
            if (event->len > 0 && std::string_view(event->name) == "localtime") zone.note(at);
            continue;
          }
          if (event->mask & IN_Q_OVERFLOW) {
            store.note(at);
            continue;
          }
          auto folder = folderWatches.find(event->wd);
          if (folder == folderWatches.end()) continue;
          if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0 &&
              folder->second == options.root) {
            watchFolder(options.root / event->name);  // a new calendar
          }
          if (event->mask & IN_IGNORED) {
            folderWatches.erase(folder);
            continue;
          }
          store.note(at);
        }
      }
      const auto after = CalendarWatchClock::now();
      if (auto due = store.dueAt(options.quiet, options.maxDelay); due && *due <= after) {
        store = {};
        if (onStoreChanged) onStoreChanged();
      }
      if (auto due = zone.dueAt(options.quiet, options.maxDelay); due && *due <= after) {
        zone = {};
        if (onTimeZoneChanged) onTimeZoneChanged();
      }
    }
  }

  ~Watcher() {
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(stopFd, &one, sizeof one);
      thread.join();
    }
    if (inotifyFd >= 0) ::close(inotifyFd);
    if (stopFd >= 0) ::close(stopFd);
  }
};

InotifyCalendarChangeSignals::InotifyCalendarChangeSignals(Options options) : options_(std::move(options)) {}

InotifyCalendarChangeSignals::~InotifyCalendarChangeSignals() { stop(); }

void InotifyCalendarChangeSignals::start(std::function<void()> onStoreChanged,
                                         std::function<void()> onTimeZoneChanged) {
  std::lock_guard lock(mutex_);
  watcher_.reset();
  auto watcher = std::make_unique<Watcher>();
  watcher->options = options_;
  watcher->onStoreChanged = std::move(onStoreChanged);
  watcher->onTimeZoneChanged = std::move(onTimeZoneChanged);
  watcher->inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  watcher->stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (watcher->inotifyFd < 0 || watcher->stopFd < 0) return;  // no signals; the daily pass still runs
  watcher->watchTree();
  watcher->zoneWatch =
      inotify_add_watch(watcher->inotifyFd, options_.timeZoneFolder.c_str(), kZoneFolderEvents | IN_ONLYDIR);
  auto* raw = watcher.get();
  watcher->thread = std::thread([raw] { raw->run(); });
  watcher_ = std::move(watcher);
}

void InotifyCalendarChangeSignals::stop() {
  std::lock_guard lock(mutex_);
  watcher_.reset();
}

}  // namespace orlune
