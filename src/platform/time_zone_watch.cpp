#include "platform/time_zone_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/bus_connection.h"

namespace orlune {

namespace {

constexpr const char* kZoneWatchTimedateService = "org.freedesktop.timedate1";
constexpr std::uint32_t kZoneLinkEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;
// The zone file itself (what the link points to, or the file copied there):
// its content rewritten in place, or the file going.
constexpr std::uint32_t kZoneFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

struct TimeZoneWatch::State {
  Options options;
  int inotifyFd = -1;
  int stopFd = -1;
  int folderWatch = -1;
  int fileWatch = -1;
  sd_bus* bus = nullptr;  // on the watch's thread only
  std::string timedateOwner;
  bool announced = false;
  std::thread thread;

  ~State() {
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(stopFd, &one, sizeof one);
      thread.join();
    }
    if (bus) sd_bus_flush_close_unref(bus);
    if (inotifyFd >= 0) ::close(inotifyFd);
    if (stopFd >= 0) ::close(stopFd);
  }

  void run() {
    if (options.watchTimedate) openTimedate();
    std::optional<std::chrono::steady_clock::time_point> due;
    alignas(inotify_event) char buffer[4096];
    const std::string linkName = options.zoneLink.filename().string();
    for (;;) {
      pumpTimedate();
      if (announced) {
        announced = false;
        if (!due) due = std::chrono::steady_clock::now() + options.quiet;
      }
      int timeout = -1;
      if (due) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now())
                .count();
        timeout = static_cast<int>(std::max<std::int64_t>(0, wait));
      }
      pollfd fds[3] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}, {-1, 0, 0}};
      nfds_t count = 2;
      if (bus) {
        fds[2].fd = sd_bus_get_fd(bus);
        const int events = sd_bus_get_events(bus);
        fds[2].events = static_cast<short>(events > 0 ? events : POLLIN);
        count = 3;
        const int busTimeout = busTimeoutMs();
        if (busTimeout >= 0) timeout = timeout < 0 ? busTimeout : std::min(timeout, busTimeout);
      }
      const int ready = ::poll(fds, count, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (fds[1].revents != 0) return;
      if (ready > 0 && (fds[0].revents & POLLIN)) {
        const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
        for (ssize_t offset = 0; length > 0 && offset < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
          offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          const bool ofFile = fileWatch >= 0 && event->wd == fileWatch && (event->mask & IN_IGNORED) == 0;
          const bool ours = (event->mask & IN_Q_OVERFLOW) || ofFile ||
                            (event->len > 0 && std::string_view(event->name) == linkName);
          if (ours && !due) due = std::chrono::steady_clock::now() + options.quiet;
        }
      }
      if (due && std::chrono::steady_clock::now() >= *due) {
        due.reset();
        // The link may name another file now: that one is watched from here on.
        watchZoneFile();
        if (options.onChange) options.onChange();
      }
    }
  }

  // Watches the file the link names (inotify follows the link), so that a
  // rewrite of its content is seen too, even where the folder's watch does
  // not see it (a file mounted over the link's place).
  void watchZoneFile() {
    if (fileWatch >= 0) inotify_rm_watch(inotifyFd, fileWatch);
    fileWatch = inotify_add_watch(inotifyFd, options.zoneLink.c_str(), kZoneFileEvents);
  }

  void openTimedate() {
    int r = openBusConnection(&bus, options.timedateBusAddress, DefaultBus::system);
    if (r >= 0) sd_bus_set_method_call_timeout(bus, 2'000'000);
    if (r >= 0) {
      r = sd_bus_add_match(bus, nullptr,
                           "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                           "member='NameOwnerChanged',arg0='org.freedesktop.timedate1'",
                           &State::onOwnerChanged, this);
    }
    // No sender in the rule: it is checked against the name's owner here.
    if (r >= 0) {
      r = sd_bus_match_signal(bus, nullptr, nullptr, "/org/freedesktop/timedate1",
                              "org.freedesktop.DBus.Properties", "PropertiesChanged", &State::onProperties,
                              this);
    }
    if (r < 0) {
      closeTimedate();
      return;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &error, &reply, "s", kZoneWatchTimedateService) >= 0) {
      const char* owner = nullptr;
      if (sd_bus_message_read(reply, "s", &owner) >= 0 && owner) timedateOwner = owner;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }

  void pumpTimedate() {
    if (!bus) return;
    int r = 0;
    while ((r = sd_bus_process(bus, nullptr)) > 0) {
    }
    if (r < 0) closeTimedate();  // the bus went away; the link is still watched
  }

  int busTimeoutMs() const {
    std::uint64_t at = 0;
    if (sd_bus_get_timeout(bus, &at) < 0 || at == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nowUs =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    if (at <= nowUs) return 0;
    return static_cast<int>(std::min<std::uint64_t>((at - nowUs + 999) / 1000, 60'000));
  }

  void closeTimedate() {
    if (bus) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }

  static int onOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::strcmp(sender, "org.freedesktop.DBus") != 0) return 0;
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
    if (name && std::strcmp(name, kZoneWatchTimedateService) == 0)
      self->timedateOwner = newOwner ? newOwner : "";
    return 0;
  }

  static int onProperties(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || self->timedateOwner.empty() || self->timedateOwner != sender) return 0;
    const char* interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0 || !interface ||
        std::strcmp(interface, kZoneWatchTimedateService) != 0) {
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
    if (zoneNamed) self->announced = true;
    return 0;
  }
};

std::filesystem::path TimeZoneWatch::hostZoneLink() {
  if (const char* tz = std::getenv("TZ"); tz && tz[0] == ':' && tz[1] == '/')
    return std::filesystem::path(tz + 1);
  return "/etc/localtime";
}

TimeZoneWatch::TimeZoneWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

TimeZoneWatch::~TimeZoneWatch() = default;

std::unique_ptr<TimeZoneWatch> TimeZoneWatch::start(Options options) {
  auto state = std::make_unique<State>();
  state->options = std::move(options);
  state->inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  state->stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (state->inotifyFd < 0 || state->stopFd < 0) return nullptr;
  // The folder, not the link: a replaced link is a new file in it.
  state->folderWatch = inotify_add_watch(state->inotifyFd, state->options.zoneLink.parent_path().c_str(),
                                         kZoneLinkEvents | IN_ONLYDIR);
  state->watchZoneFile();
  auto* raw = state.get();
  state->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<TimeZoneWatch>(new TimeZoneWatch(std::move(state)));
}

}  // namespace orlune
