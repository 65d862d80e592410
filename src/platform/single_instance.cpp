#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stop_token>
#include <system_error>
#include <thread>

#include "base/private_folders.h"
#include "platform/bus_connection.h"
#include "platform/bus_wakeup.h"

namespace orlune {

namespace {

constexpr const char* kActivationInterface = "org.freedesktop.Application";

// The startup id in an a{sv} of platform data ("desktop-startup-id", else
// "activation-token", in whatever order they come); empty when absent.
std::string readStartupID(sd_bus_message* message) {
  std::string startupId;
  std::string token;
  if (sd_bus_message_enter_container(message, 'a', "{sv}") <= 0) return startupId;
  while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(message, "s", &key) < 0) break;
    std::string* into = !key                                          ? nullptr
                        : std::strcmp(key, "desktop-startup-id") == 0 ? &startupId
                        : std::strcmp(key, "activation-token") == 0   ? &token
                                                                      : nullptr;
    const char* type = nullptr;
    if (into && sd_bus_message_peek_type(message, nullptr, &type) >= 0 && type &&
        std::strcmp(type, "s") == 0 && sd_bus_message_enter_container(message, 'v', "s") > 0) {
      const char* value = nullptr;
      if (sd_bus_message_read(message, "s", &value) >= 0 && value && into->empty()) *into = value;
      sd_bus_message_exit_container(message);
    } else if (sd_bus_message_skip(message, "v") < 0) {
      break;
    }
    if (sd_bus_message_exit_container(message) < 0) break;
  }
  sd_bus_message_exit_container(message);
  return startupId.empty() ? token : startupId;
}

std::string launchEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::filesystem::path& folder, Outcome& outcome) {
  std::error_code ec;
  createPrivateFolders(folder, ec);
  const auto file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    outcome = Outcome::unavailable;
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    outcome = error == EWOULDBLOCK ? Outcome::heldElsewhere : Outcome::unavailable;
    return nullptr;
  }
  outcome = Outcome::acquired;
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string applicationObjectPath(const std::string& applicationId) {
  std::string path = "/";
  for (const char c : applicationId) {
    if (c == '.') {
      path += '/';
    } else if (c == '-') {
      path += '_';
    } else {
      path += c;
    }
  }
  return path;
}

struct ApplicationActivationService::State {
  Options options;
  const sd_bus_vtable* vtable = nullptr;
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  BusWakeup wakeup;
  std::jthread thread;

  ~State() {
    thread = {};
    closeBus();
  }

  // Serves the name; when the bus goes away, takes it again on the bus
  // that comes back (tried once a second).
  void run(std::stop_token stop) {
    const std::stop_callback ringOnStop(stop, [this] { wakeup.ring(); });
    while (!stop.stop_requested()) {
      if (!bus) {
        wakeup.sleep(std::chrono::seconds(1));
        if (!stop.stop_requested()) serve();
        continue;
      }
      int r = 0;
      while ((r = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (r < 0 || sd_bus_is_open(bus) <= 0) {
        closeBus();
        continue;
      }
      wakeup.wait(bus);
    }
  }

  // Connects, publishes the object and takes the name; false (connected to
  // nothing) when any of it fails.
  bool serve() {
    if (openBusConnection(&bus, options.busAddress) < 0) {
      closeBus();
      return false;
    }
    const std::string path = applicationObjectPath(options.applicationId);
    if (sd_bus_add_object_vtable(bus, &slot, path.c_str(), kActivationInterface, vtable, this) < 0 ||
        sd_bus_request_name(bus, options.applicationId.c_str(), 0) < 0) {
      closeBus();
      return false;
    }
    return true;
  }

  void closeBus() {
    if (slot) sd_bus_slot_unref(slot);
    slot = nullptr;
    if (bus) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }

  void activated(const std::string& startupID) {
    if (options.onActivate) options.onActivate(startupID);
  }

  static int onActivate(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    self->activated(readStartupID(message));
    return sd_bus_reply_method_return(message, "");
  }

  static int onOpen(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    // The files are not read: an open is a reopen.
    if (sd_bus_message_skip(message, "as") >= 0) self->activated(readStartupID(message));
    return sd_bus_reply_method_return(message, "");
  }

  static int onActivateAction(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    if (sd_bus_message_skip(message, "sav") >= 0) self->activated(readStartupID(message));
    return sd_bus_reply_method_return(message, "");
  }
};

namespace {

const sd_bus_vtable kApplicationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Activate", "a{sv}", "", &ApplicationActivationService::State::onActivate,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Open", "asa{sv}", "", &ApplicationActivationService::State::onOpen,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ActivateAction", "sava{sv}", "", &ApplicationActivationService::State::onActivateAction,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

ApplicationActivationService::ApplicationActivationService(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

ApplicationActivationService::~ApplicationActivationService() = default;

std::unique_ptr<ApplicationActivationService> ApplicationActivationService::start(Options options) {
  auto state = std::make_unique<State>();
  state->options = std::move(options);
  state->vtable = kApplicationVtable;
  // Without queueing: a name another connection owns is not ours to wait for.
  if (!state->serve()) return nullptr;
  auto* raw = state.get();
  state->thread = std::jthread([raw](std::stop_token stop) { raw->run(stop); });
  return std::unique_ptr<ApplicationActivationService>(new ApplicationActivationService(std::move(state)));
}

LaunchIdentifiers launchIdentifiersFromEnvironment() {
  return {launchEnvironmentValue("DESKTOP_STARTUP_ID"), launchEnvironmentValue("XDG_ACTIVATION_TOKEN")};
}

bool requestApplicationActivation(const std::string& applicationId, const std::string& startupId,
                                  const std::optional<std::string>& busAddress,
                                  std::chrono::milliseconds timeout) {
  return requestApplicationActivation(applicationId, LaunchIdentifiers{startupId, {}}, busAddress, timeout);
}

bool requestApplicationActivation(const std::string& applicationId, const LaunchIdentifiers& launch,
                                  const std::optional<std::string>& busAddress,
                                  std::chrono::milliseconds timeout) {
  sd_bus* bus = nullptr;
  if (openBusConnection(&bus, busAddress) < 0) {
    if (bus) sd_bus_flush_close_unref(bus);
    return false;
  }
  const std::string path = applicationObjectPath(applicationId);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool answered = false;
  while (!answered) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    sd_bus_set_method_call_timeout(bus, static_cast<std::uint64_t>(left.count()));
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus, &call, applicationId.c_str(), path.c_str(),
                                           kActivationInterface, "Activate");
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0 && !launch.startupId.empty()) {
      r = sd_bus_message_append(call, "{sv}", "desktop-startup-id", "s", launch.startupId.c_str());
    }
    if (r >= 0 && !launch.activationToken.empty()) {
      r = sd_bus_message_append(call, "{sv}", "activation-token", "s", launch.activationToken.c_str());
    }
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_call(bus, call, 0, &error, &reply);
    answered = r >= 0;
    const bool nobodyYet =
        !answered && sd_bus_error_has_name(&error, "org.freedesktop.DBus.Error.ServiceUnknown");
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    if (answered || !nobodyYet) break;
    // The first process holds the lock but has not taken its name yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  sd_bus_flush_close_unref(bus);
  return answered;
}

}  // namespace orlune
