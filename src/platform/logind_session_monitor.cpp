#include "platform/logind_session_monitor.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "base/repeating_loop.h"
#include "platform/bus_connection.h"
#include "platform/session_bus_watch.h"

namespace orlune {
namespace {

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

}  // namespace

struct LogindSessionMonitor::State {
  sd_bus* bus = nullptr;  // on the loop's thread only
  std::string sessionPath;
  std::chrono::milliseconds timeout{50};

  mutable std::mutex mutex;
  bool locked = false;
  std::vector<std::int32_t> inhibitors;
  std::atomic<std::uint64_t> refreshes{0};
  std::unique_ptr<RepeatingLoop> loop;
  std::unique_ptr<SessionBusWatch> sessionBus;
  std::function<std::optional<std::int32_t>(std::uint32_t)> processOfWindow;

  ~State() {
    if (bus) sd_bus_flush_close_unref(bus);
  }

  void refresh() {
    bool nextLocked = false;
    std::vector<std::int32_t> nextInhibitors;
    if (sessionPath.empty()) findSession();
    if (!sessionPath.empty()) {
      sd_bus_error error = SD_BUS_ERROR_NULL;
      int value = 0;
      if (sd_bus_get_property_trivial(bus, kLogindService, sessionPath.c_str(),
                                      "org.freedesktop.login1.Session", "LockedHint", &error, 'b',
                                      &value) >= 0) {
        nextLocked = value != 0;
      } else {
        sessionPath.clear();  // looked up again next time
      }
      sd_bus_error_free(&error);
    }
    readInhibitors(nextInhibitors);
    {
      std::lock_guard lock(mutex);
      locked = nextLocked;
      inhibitors = std::move(nextInhibitors);
    }
    refreshes.fetch_add(1);
  }

  void findSession() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, kLogindService, kLogindPath, kLogindManager, "GetSessionByPID", &error,
                           &reply, "u", static_cast<std::uint32_t>(::getpid())) >= 0) {
      const char* path = nullptr;
      if (sd_bus_message_read(reply, "o", &path) >= 0 && path) sessionPath = path;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }

  void readInhibitors(std::vector<std::int32_t>& out) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, kLogindService, kLogindPath, kLogindManager, "ListInhibitors", &error, &reply,
                           "") >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "(ssssuu)") >= 0) {
      const char* what = nullptr;
      const char* who = nullptr;
      const char* why = nullptr;
      const char* mode = nullptr;
      std::uint32_t uid = 0;
      std::uint32_t pid = 0;
      while (out.size() < 1024 &&
             sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0) {
        // "what" is a colon-separated list: "idle", "sleep:idle", …
        const std::string_view list = what ? what : "";
        std::size_t start = 0;
        bool idle = false;
        while (start <= list.size()) {
          const auto colon = list.find(':', start);
          const auto item = list.substr(start, colon == std::string_view::npos ? colon : colon - start);
          idle = idle || item == "idle";
          if (colon == std::string_view::npos) break;
          start = colon + 1;
        }
        if (idle && pid > 0 && pid <= 0x7FFFFFFF) out.push_back(static_cast<std::int32_t>(pid));
      }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }
};

std::unique_ptr<LogindSessionMonitor> LogindSessionMonitor::start(Options options) {
  auto state = std::make_shared<State>();
  state->timeout = options.callTimeout;
  int r = openBusConnection(&state->bus, options.busAddress, DefaultBus::system);
  if (r < 0) return nullptr;
  sd_bus_set_method_call_timeout(state->bus, static_cast<std::uint64_t>(options.callTimeout.count()) * 1000);
  if (options.watchSessionBus) {
    state->sessionBus = SessionBusWatch::start({.busAddress = options.sessionBusAddress,
                                                .refreshInterval = options.refreshInterval,
                                                .callTimeout = options.callTimeout});
    state->processOfWindow = std::move(options.processOfWindow);
  }
  auto monitor = std::unique_ptr<LogindSessionMonitor>(new LogindSessionMonitor(state));
  // The loop owns a reference: the bus lives until the loop has ended.
  std::weak_ptr<State> weak = state;
  state->loop = std::make_unique<RepeatingLoop>(
      RepeatingLoop::Options{.interval = options.refreshInterval, .name = "logind"}, [weak](std::stop_token) {
        if (const auto shared = weak.lock()) shared->refresh();
      });
  return monitor;
}

LogindSessionMonitor::LogindSessionMonitor(std::shared_ptr<State> state) : state_(std::move(state)) {}

LogindSessionMonitor::~LogindSessionMonitor() {
  state_->loop.reset();
  state_->sessionBus.reset();
}

bool LogindSessionMonitor::sessionLocked() const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->locked) return true;
  }
  return screenSaverActive();
}

bool LogindSessionMonitor::screenSaverActive() const {
  return state_->sessionBus && state_->sessionBus->screenSaverActive();
}

std::vector<std::int32_t> LogindSessionMonitor::idleInhibitorProcessIDs() const {
  std::vector<std::int32_t> pids;
  {
    std::lock_guard lock(state_->mutex);
    pids = state_->inhibitors;
  }
  if (state_->sessionBus && state_->processOfWindow) {
    for (const auto window : state_->sessionBus->gnomeIdleInhibitorWindows()) {
      const auto pid = state_->processOfWindow(window);
      if (pid && *pid > 0 && std::find(pids.begin(), pids.end(), *pid) == pids.end()) pids.push_back(*pid);
    }
  }
  return pids;
}

std::uint64_t LogindSessionMonitor::refreshes() const { return state_->refreshes.load(); }

}  // namespace orlune
