#include "platform/inotify_calendar_change_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/bus_connection.h"
#include "platform/vdir_calendar_folders.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

// A calendar folder: its files written, made, removed, renamed or changed in
// their permissions, and the folder itself going away.
constexpr std::uint32_t kCalendarFolderEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                                IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// The root: entries made, removed or renamed, and the root going away.
constexpr std::uint32_t kRootEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kZoneFolderEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;

constexpr std::uint32_t kRootParentEvents = IN_CREATE | IN_MOVED_TO;

constexpr const char* kTimedateService = "org.freedesktop.timedate1";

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
  int rootWatch = -1;    // the root itself, once it exists
  int parentWatch = -1;  // the nearest existing parent while the root does not exist
  bool rootRefused = false;
  std::vector<VdirCalendarFolder> calendars;  // as last looked at
  std::map<int, fs::path> calendarWatches;    // watch → the calendar folder's real place
  sd_bus* timedateBus = nullptr;              // on the watcher thread only
  std::string timedateOwner;                  // the unique name owning the time-date service, or empty
  bool timedateZoneChanged = false;
  std::thread thread;

  // Watches the root when it exists, else waits for it through its nearest
  // existing parent. True when the root is watched.
  bool armRoot() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::error_code ec;
      if (fs::is_directory(options.root, ec)) {
        dropParentWatch();
        if (!options.ownDataFolder.empty() && vdirRootRefusal(options.root, options.ownDataFolder)) {
          rootRefused = true;  // never watched, not even its coming back
          return false;
        }
        rootWatch = inotify_add_watch(inotifyFd, options.root.c_str(), kRootEvents | IN_ONLYDIR);
        lookAtCalendars();
        return rootWatch >= 0;
      }
      fs::path parent = options.root.parent_path();
      while (!parent.empty() && !fs::is_directory(parent, ec)) {
        auto up = parent.parent_path();
        if (up == parent) break;
        parent = std::move(up);
      }
      if (parent.empty() || !fs::is_directory(parent, ec)) return false;
      const int wd =
          inotify_add_watch(inotifyFd, parent.c_str(), kRootParentEvents | IN_ONLYDIR | IN_MASK_ADD);
      if (wd < 0) return false;
      if (parentWatch != wd) dropParentWatch();
      parentWatch = wd;
      // A folder made between the look and the watch would go unseen.
      if (!fs::is_directory(options.root, ec)) {
        auto next = options.root;
        while (next.has_parent_path() && next.parent_path() != parent && next.parent_path() != next)
          next = next.parent_path();
        if (!fs::is_directory(next, ec)) return false;
      }
    }
    return false;
  }

  void dropParentWatch() {
    // The zone folder may be that parent too: its watch stays.
    if (parentWatch >= 0 && parentWatch != zoneWatch) inotify_rm_watch(inotifyFd, parentWatch);
    parentWatch = -1;
  }

  // Takes the root's calendar folders afresh and watches exactly those.
  // True when the calendars are not the ones last seen.
  bool lookAtCalendars() {
    auto now = rootWatch >= 0 ? vdirCalendarFolders(options.root, options.maxCalendars)
                              : std::vector<VdirCalendarFolder>();
    const bool changed = now != calendars;
    std::set<fs::path> wanted;
    for (const auto& calendar : now) wanted.insert(calendar.folder);
    for (auto it = calendarWatches.begin(); it != calendarWatches.end();) {
      if (wanted.erase(it->second) == 0) {
        inotify_rm_watch(inotifyFd, it->first);
        it = calendarWatches.erase(it);
      } else {
        ++it;
      }
    }
    for (const auto& folder : wanted) {
      const int wd =
          inotify_add_watch(inotifyFd, folder.c_str(), kCalendarFolderEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
      if (wd >= 0) calendarWatches[wd] = folder;
    }
    calendars = std::move(now);
    return changed;
  }

  void dropRootWatch() {
    if (rootWatch >= 0) inotify_rm_watch(inotifyFd, rootWatch);
    rootWatch = -1;
    lookAtCalendars();  // drops the calendars' watches
  }

  void run() {
    CalendarDebounce store;
    CalendarDebounce zone;
    alignas(inotify_event) char buffer[16 * 1024];
    if (options.watchTimedate) openTimedate();
    for (;;) {
      pumpTimedate();
      if (timedateZoneChanged) {
        timedateZoneChanged = false;
        zone.note(CalendarWatchClock::now());
      }
      const auto now = CalendarWatchClock::now();
      int timeout = -1;
      for (const auto* pending : {&store, &zone}) {
        if (auto due = pending->dueAt(options.quiet, options.maxDelay)) {
          const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now).count();
          const int clipped = static_cast<int>(std::max<std::int64_t>(0, wait));
          timeout = timeout < 0 ? clipped : std::min(timeout, clipped);
        }
      }
      pollfd fds[3] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}, {-1, 0, 0}};
      nfds_t count = 2;
      if (timedateBus) {
        fds[2].fd = sd_bus_get_fd(timedateBus);
        const int events = sd_bus_get_events(timedateBus);
        fds[2].events = static_cast<short>(events > 0 ? events : POLLIN);
        count = 3;
        const int busTimeout = timedateTimeoutMs();
        if (busTimeout >= 0) timeout = timeout < 0 ? busTimeout : std::min(timeout, busTimeout);
      }
      const int ready = ::poll(fds, count, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (fds[1].revents != 0) return;
      if (ready > 0 && (fds[0].revents & POLLIN)) {
        const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
        const auto at = CalendarWatchClock::now();
        bool lookAgain = false;  // the calendar folders may have changed
        for (ssize_t offset = 0; length > 0 && offset < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
          offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          if (event->mask & IN_Q_OVERFLOW) {  // events were lost: look afresh
            if (rootWatch < 0 && !rootRefused) armRoot();
            lookAgain = true;
            store.note(at);
            continue;
          }
          if (event->wd == zoneWatch) {
            if (event->len > 0 && std::string_view(event->name) == "localtime") zone.note(at);
            if (event->wd != parentWatch) continue;
          }
          if (parentWatch >= 0 && event->wd == parentWatch) {
            if (event->mask & IN_IGNORED) parentWatch = -1;
            if (armRoot()) store.note(at);  // the root appeared
            continue;
          }
          if (rootWatch >= 0 && event->wd == rootWatch) {
            if (event->mask & IN_IGNORED) {  // the root went away: wait for it to come back
              rootWatch = -1;
              dropRootWatch();
              armRoot();
              store.note(at);
            } else if (event->mask & IN_MOVE_SELF) {
              dropRootWatch();  // moved elsewhere: what is at the root's path now is not known
              armRoot();
              store.note(at);
            } else if (event->len > 0 && event->name[0] != '.') {
              lookAgain = true;
            }
            continue;
          }
          auto folder = calendarWatches.find(event->wd);
          if (folder == calendarWatches.end()) continue;
          if (event->mask & (IN_IGNORED | IN_MOVE_SELF)) {
            if (event->mask & IN_MOVE_SELF) inotify_rm_watch(inotifyFd, event->wd);
            calendarWatches.erase(folder);
            lookAgain = true;
          } else if (event->mask & (IN_DELETE_SELF | IN_ISDIR)) {
            lookAgain = true;  // a folder a calendar may lead through changed
          } else if (event->len > 0 && isVdirCalendarEntryName(event->name)) {
            store.note(at);
          }
        }
        if (lookAgain && rootWatch >= 0 && lookAtCalendars()) store.note(at);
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

  void openTimedate() {
    int r = openBusConnection(&timedateBus, options.timedateBusAddress, DefaultBus::system);
    if (r >= 0) sd_bus_set_method_call_timeout(timedateBus, 2'000'000);
    if (r >= 0) {
      r = sd_bus_add_match(timedateBus, nullptr,
                           "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                           "member='NameOwnerChanged',arg0='org.freedesktop.timedate1'",
                           &Watcher::onTimedateOwnerChanged, this);
    }
    // No sender in the rule: the sender is checked here against the owner
    // of the name, which also covers signals sent straight to us.
    if (r >= 0) {
      r = sd_bus_match_signal(timedateBus, nullptr, nullptr, "/org/freedesktop/timedate1",
                              "org.freedesktop.DBus.Properties", "PropertiesChanged",
                              &Watcher::onTimedateProperties, this);
    }
    if (r < 0) {
      closeTimedate();
      return;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(timedateBus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                           kTimedateService) >= 0) {
      const char* owner = nullptr;
      if (sd_bus_message_read(reply, "s", &owner) >= 0 && owner) timedateOwner = owner;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);  // not running: it is started on demand and announces itself
  }

  void pumpTimedate() {
    if (!timedateBus) return;
    int r = 0;
    while ((r = sd_bus_process(timedateBus, nullptr)) > 0) {
    }
    if (r < 0) closeTimedate();  // the bus went away; the zone link is still watched
  }

  int timedateTimeoutMs() const {
    std::uint64_t due = 0;
    if (sd_bus_get_timeout(timedateBus, &due) < 0 || due == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nowUs =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    if (due <= nowUs) return 0;
    return static_cast<int>(std::min<std::uint64_t>((due - nowUs + 999) / 1000, 60'000));
  }

  void closeTimedate() {
    if (timedateBus) sd_bus_flush_close_unref(timedateBus);
    timedateBus = nullptr;
  }

  static int onTimedateOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<Watcher*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::strcmp(sender, "org.freedesktop.DBus") != 0) return 0;
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
    if (name && std::strcmp(name, kTimedateService) == 0) self->timedateOwner = newOwner ? newOwner : "";
    return 0;
  }

  static int onTimedateProperties(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<Watcher*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || self->timedateOwner.empty() || self->timedateOwner != sender) return 0;
    const char* interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0 || !interface ||
        std::strcmp(interface, kTimedateService) != 0) {
      return 0;
    }
    bool zoneNamed = false;
    bool readable = sd_bus_message_enter_container(message, 'a', "{sv}") > 0;
    while (readable && sd_bus_message_enter_container(message, 'e', "sv") > 0) {
      const char* property = nullptr;
      readable = sd_bus_message_read(message, "s", &property) > 0 && sd_bus_message_skip(message, "v") >= 0 &&
                 sd_bus_message_exit_container(message) >= 0;
      if (readable && property && std::strcmp(property, "Timezone") == 0) zoneNamed = true;
    }
    if (readable && sd_bus_message_exit_container(message) >= 0 &&
        sd_bus_message_enter_container(message, 'a', "s") > 0) {
      const char* property = nullptr;
      while (sd_bus_message_read(message, "s", &property) > 0) {
        if (property && std::strcmp(property, "Timezone") == 0) zoneNamed = true;
      }
    }
    if (zoneNamed) self->timedateZoneChanged = true;
    return 0;
  }

  ~Watcher() {
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(stopFd, &one, sizeof one);
      thread.join();
    }
    closeTimedate();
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
  watcher->zoneWatch = inotify_add_watch(watcher->inotifyFd, options_.timeZoneFolder.c_str(),
                                         kZoneFolderEvents | IN_ONLYDIR | IN_MASK_ADD);
  watcher->armRoot();
  auto* raw = watcher.get();
  watcher->thread = std::thread([raw] { raw->run(); });
  watcher_ = std::move(watcher);
}

void InotifyCalendarChangeSignals::stop() {
  std::lock_guard lock(mutex_);
  watcher_.reset();
}

}  // namespace orlune
