#include "platform/session_bus_watch.h"

#include <systemd/sd-bus.h>

#include <array>
#include <atomic>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>

#include "platform/bus_connection.h"
#include "platform/bus_wakeup.h"

namespace orlune {
namespace {

// One screen saver service: its name, object and interface.
struct ScreenSaverService {
  const char* name;
  const char* path;
  const char* interface;
};

constexpr std::array<ScreenSaverService, 2> kScreenSaverServices = {{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
}};

constexpr const char* kGnomeSessionService = "org.gnome.SessionManager";
constexpr const char* kGnomeSessionPath = "/org/gnome/SessionManager";
constexpr const char* kGnomeInhibitorInterface = "org.gnome.SessionManager.Inhibitor";
constexpr std::size_t kMaxGnomeInhibitors = 64;

}  // namespace

struct SessionBusWatch::State {
  sd_bus* bus = nullptr;  // on the watch's thread only
  SessionBusWatch::Options options;

  // On the watch's thread only: the unique name owning each service and
  // what it last said.
  std::array<std::string, kScreenSaverServices.size()> owners;
  std::array<bool, kScreenSaverServices.size()> serviceActive{};
  std::array<bool, kScreenSaverServices.size()> ownerToAsk{};
  // GNOME's session manager, followed like the screen savers: its
  // inhibitors are read only while it is there. The owners are asked once
  // a connection is made; their signals tell of every change after.
  std::string sessionManagerOwner;
  bool ownersAsked = false;

  mutable std::mutex mutex;
  bool active = false;
  std::vector<std::uint32_t> inhibitorWindows;
  std::atomic<std::uint64_t> refreshes{0};
  BusWakeup wakeup;
  std::jthread thread;

  ~State() {
    if (bus) sd_bus_flush_close_unref(bus);
  }

  // Connects and follows the screen savers' signals; false (connected to
  // nothing) when that fails.
  bool connect() {
    int r = openBusConnection(&bus, options.busAddress);
    if (r >= 0)
      sd_bus_set_method_call_timeout(bus, static_cast<std::uint64_t>(options.callTimeout.count()) * 1000);
    for (const auto& service : kScreenSaverServices) {
      const std::string rule =
          std::string("type='signal',interface='") + service.interface + "',member='ActiveChanged'";
      if (r >= 0) r = sd_bus_add_match(bus, nullptr, rule.c_str(), &State::onActiveChanged, this);
      const std::string ownerRule =
          std::string(
              "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
              "member='NameOwnerChanged',arg0='") +
          service.name + "'";
      if (r >= 0) r = sd_bus_add_match(bus, nullptr, ownerRule.c_str(), &State::onNameOwnerChanged, this);
    }
    const std::string managerRule =
        std::string(
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
            "member='NameOwnerChanged',arg0='") +
        kGnomeSessionService + "'";
    if (r >= 0) r = sd_bus_add_match(bus, nullptr, managerRule.c_str(), &State::onNameOwnerChanged, this);
    ownersAsked = false;
    if (r < 0) {
      if (bus) sd_bus_flush_close_unref(bus);
      bus = nullptr;
    }
    return r >= 0;
  }

  // The bus went away: its screen savers with it, until it comes back.
  void lost() {
    sd_bus_flush_close_unref(bus);
    bus = nullptr;
    sessionManagerOwner.clear();
    ownersAsked = false;
    for (std::size_t i = 0; i < kScreenSaverServices.size(); ++i) {
      owners[i].clear();
      ownerToAsk[i] = false;
      setServiceActive(i, false);
    }
  }

  void run(std::stop_token stop) {
    auto nextPoll = std::chrono::steady_clock::now();
    const std::stop_callback ringOnStop(stop, [this] { wakeup.ring(); });
    while (!stop.stop_requested()) {
      if (!bus) {
        wakeup.sleep(std::chrono::seconds(1));
        if (stop.stop_requested() || !connect()) continue;
        nextPoll = std::chrono::steady_clock::now();
      }
      int processed = 0;
      while ((processed = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (processed < 0 || sd_bus_is_open(bus) <= 0) {
        lost();
        continue;
      }
      for (std::size_t i = 0; i < ownerToAsk.size(); ++i) {
        if (!ownerToAsk[i]) continue;
        ownerToAsk[i] = false;
        ownerChanged(i, owners[i]);
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= nextPoll) {
        poll();
        nextPoll = now + options.refreshInterval;
      }
      const auto untilPoll = std::chrono::duration_cast<std::chrono::microseconds>(nextPoll - now);
      wakeup.wait(bus, std::max(untilPoll, std::chrono::microseconds(0)));
    }
  }

  void poll() {
    if (!ownersAsked) {
      ownersAsked = true;
      for (std::size_t i = 0; i < kScreenSaverServices.size(); ++i) {
        const std::string owner = ownerOf(kScreenSaverServices[i].name);
        if (owner != owners[i]) ownerChanged(i, owner);
      }
      sessionManagerOwner = ownerOf(kGnomeSessionService);
    }
    // No session manager, no inhibitors: nothing is asked of the bus.
    std::vector<std::uint32_t> windows;
    if (!sessionManagerOwner.empty()) windows = readGnomeInhibitorWindows();
    {
      std::lock_guard lock(mutex);
      inhibitorWindows = std::move(windows);
    }
    refreshes.fetch_add(1);
  }

  std::string ownerOf(const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::string owner;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &error, &reply, "s", name) >= 0) {
      const char* unique = nullptr;
      if (sd_bus_message_read(reply, "s", &unique) >= 0 && unique) owner = unique;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return owner;
  }

  // A service got a new owner (or lost it): what it says now is asked once.
  void ownerChanged(std::size_t index, const std::string& owner) {
    owners[index] = owner;
    bool value = false;
    if (!owner.empty()) {
      sd_bus_error error = SD_BUS_ERROR_NULL;
      int answer = 0;
      sd_bus_message* reply = nullptr;
      const auto& service = kScreenSaverServices[index];
      if (sd_bus_call_method(bus, owner.c_str(), service.path, service.interface, "GetActive", &error, &reply,
                             "") >= 0 &&
          sd_bus_message_read(reply, "b", &answer) >= 0) {
        value = answer != 0;
      }
      sd_bus_message_unref(reply);
      sd_bus_error_free(&error);
    }
    setServiceActive(index, value);
  }

  void setServiceActive(std::size_t index, bool value) {
    serviceActive[index] = value;
    bool combined = false;
    for (const bool each : serviceActive) combined = combined || each;
    bool changed = false;
    {
      std::lock_guard lock(mutex);
      changed = active != combined;
      active = combined;
    }
    if (changed && options.onScreenSaverChange) options.onScreenSaverChange(combined);
  }

  static int onActiveChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    const char* interface = sd_bus_message_get_interface(message);
    if (!sender || !interface) return 0;
    for (std::size_t i = 0; i < kScreenSaverServices.size(); ++i) {
      if (std::string_view(interface) != kScreenSaverServices[i].interface) continue;
      // Only the connection that owns the service speaks for it.
      if (self->owners[i].empty() || self->owners[i] != sender) return 0;
      int value = 0;
      if (sd_bus_message_read(message, "b", &value) < 0) return 0;
      self->setServiceActive(i, value != 0);
    }
    return 0;
  }

  static int onNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    // Only the bus itself reports owners.
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::string_view(sender) != "org.freedesktop.DBus") return 0;
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || !name) return 0;
    if (std::string_view(name) == kGnomeSessionService) {
      self->sessionManagerOwner = newOwner ? newOwner : "";
      return 0;
    }
    for (std::size_t i = 0; i < kScreenSaverServices.size(); ++i) {
      if (std::string_view(name) != kScreenSaverServices[i].name) continue;
      // Signals of the new owner count from now on; what it says is asked
      // outside this callback.
      self->owners[i] = newOwner ? newOwner : "";
      self->ownerToAsk[i] = true;
    }
    return 0;
  }

  std::vector<std::uint32_t> readGnomeInhibitorWindows() {
    std::vector<std::string> paths;
    {
      sd_bus_error error = SD_BUS_ERROR_NULL;
      sd_bus_message* reply = nullptr;
      if (sd_bus_call_method(bus, kGnomeSessionService, kGnomeSessionPath, kGnomeSessionService,
                             "GetInhibitors", &error, &reply, "") >= 0 &&
          sd_bus_message_enter_container(reply, 'a', "o") >= 0) {
        const char* path = nullptr;
        while (paths.size() < kMaxGnomeInhibitors && sd_bus_message_read(reply, "o", &path) > 0 && path) {
          paths.emplace_back(path);
        }
      }
      sd_bus_message_unref(reply);
      sd_bus_error_free(&error);
    }
    std::vector<std::uint32_t> windows;
    for (const auto& path : paths) {
      const auto flags = inhibitorValue(path, "GetFlags");
      if (!flags || (*flags & kGnomeIdleInhibitFlag) == 0) continue;
      const auto window = inhibitorValue(path, "GetToplevelXid");
      if (window && *window != 0) windows.push_back(*window);
    }
    return windows;
  }

  std::optional<std::uint32_t> inhibitorValue(const std::string& path, const char* method) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::optional<std::uint32_t> out;
    std::uint32_t value = 0;
    if (sd_bus_call_method(bus, kGnomeSessionService, path.c_str(), kGnomeInhibitorInterface, method, &error,
                           &reply, "") >= 0 &&
        sd_bus_message_read(reply, "u", &value) >= 0) {
      out = value;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return out;
  }
};

std::unique_ptr<SessionBusWatch> SessionBusWatch::start(Options options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);
  if (!state->connect()) return nullptr;
  // The thread holds the state; stopping it comes first when the watch goes.
  state->thread = std::jthread([raw = state.get()](std::stop_token stop) { raw->run(stop); });
  return std::unique_ptr<SessionBusWatch>(new SessionBusWatch(state));
}

SessionBusWatch::SessionBusWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}

SessionBusWatch::~SessionBusWatch() {
  state_->thread.request_stop();
  if (state_->thread.joinable()) state_->thread.join();
}

bool SessionBusWatch::screenSaverActive() const {
  std::lock_guard lock(state_->mutex);
  return state_->active;
}

std::vector<std::uint32_t> SessionBusWatch::gnomeIdleInhibitorWindows() const {
  std::lock_guard lock(state_->mutex);
  return state_->inhibitorWindows;
}

std::uint64_t SessionBusWatch::refreshes() const { return state_->refreshes.load(); }

}  // namespace orlune
