#include "platform/logind_shutdown_watch.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/bus_connection.h"
#include "platform/bus_wakeup.h"

namespace orlune {

namespace {
constexpr const char* kShutdownWatchLogindService = "org.freedesktop.login1";
constexpr const char* kShutdownWatchLogindPath = "/org/freedesktop/login1";
constexpr const char* kShutdownWatchLogindManager = "org.freedesktop.login1.Manager";
}  // namespace

struct LogindShutdownWatch::State {
  Options options;
  sd_bus* bus = nullptr;  // on the watch's thread once it runs
  std::string owner;
  std::mutex delayMutex;
  int delayFd = -1;
  BusWakeup wakeup;
  std::jthread thread;

  ~State() {
    thread = {};
    releaseDelay();
    if (bus) sd_bus_flush_close_unref(bus);
  }

  void releaseDelay() {
    std::lock_guard lock(delayMutex);
    if (delayFd >= 0) ::close(delayFd);
    delayFd = -1;
  }

  void run(std::stop_token stop) {
    // Asked here, not in start(): a login manager slow to answer never
    // holds the caller.
    takeDelay();
    const std::stop_callback ringOnStop(stop, [this] { wakeup.ring(); });
    while (!stop.stop_requested()) {
      int r = 0;
      while ((r = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (r < 0) return;  // the bus went away
      wakeup.wait(bus);
    }
  }

  void askOwner() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &error, &reply, "s", kShutdownWatchLogindService) >= 0) {
      const char* unique = nullptr;
      if (sd_bus_message_read(reply, "s", &unique) >= 0 && unique) owner = unique;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }

  void takeDelay() {
    if (owner.empty()) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, owner.c_str(), kShutdownWatchLogindPath, kShutdownWatchLogindManager,
                           "Inhibit", &error, &reply, "ssss", "shutdown", "Orlune",
                           "Storing why recording stopped", "delay") >= 0) {
      int fd = -1;
      if (sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0) {
        std::lock_guard lock(delayMutex);
        delayFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
      }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }

  static int onOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::strcmp(sender, "org.freedesktop.DBus") != 0) return 0;
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
    if (name && std::strcmp(name, kShutdownWatchLogindService) == 0) self->owner = newOwner ? newOwner : "";
    return 0;
  }

  static int onPrepareForShutdown(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    // Only the login manager speaks for the machine.
    if (!sender || self->owner.empty() || self->owner != sender) return 0;
    int starting = 0;
    if (sd_bus_message_read(message, "b", &starting) < 0 || !starting) return 0;
    if (self->options.onPrepareForShutdown) self->options.onPrepareForShutdown();
    return 0;
  }
};

LogindShutdownWatch::LogindShutdownWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}

LogindShutdownWatch::~LogindShutdownWatch() = default;

std::unique_ptr<LogindShutdownWatch> LogindShutdownWatch::start(Options options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);
  int r = openBusConnection(&state->bus, state->options.busAddress, DefaultBus::system);
  if (r >= 0) sd_bus_set_method_call_timeout(state->bus, 2'000'000);
  if (r >= 0) {
    r = sd_bus_add_match(state->bus, nullptr,
                         "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                         "member='NameOwnerChanged',arg0='org.freedesktop.login1'",
                         &State::onOwnerChanged, state.get());
  }
  // No sender in the rule: it is checked against the name's owner.
  if (r >= 0) {
    r = sd_bus_match_signal(state->bus, nullptr, nullptr, kShutdownWatchLogindPath,
                            kShutdownWatchLogindManager, "PrepareForShutdown", &State::onPrepareForShutdown,
                            state.get());
  }
  if (r < 0) return nullptr;
  state->askOwner();
  auto* raw = state.get();
  state->thread = std::jthread([raw](std::stop_token stop) { raw->run(stop); });
  return std::unique_ptr<LogindShutdownWatch>(new LogindShutdownWatch(std::move(state)));
}

bool LogindShutdownWatch::holdsDelay() const {
  std::lock_guard lock(state_->delayMutex);
  return state_->delayFd >= 0;
}

void LogindShutdownWatch::release() { state_->releaseDelay(); }

}  // namespace orlune
