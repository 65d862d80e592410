#include "platform/desktop_permissions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "capture/recording/accessibility_permission.h"
#include "platform/bus_connection.h"

extern char** environ;

namespace orlune {

namespace {

constexpr const char* kNotificationsService = "org.freedesktop.Notifications";

std::optional<std::string> installedProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

struct DesktopPermissions::Connection {
  Options options;
  std::mutex mutex;
  sd_bus* bus = nullptr;

  ~Connection() { close(); }
  void close() {
    if (bus) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }
  bool ready() {
    if (bus && sd_bus_is_open(bus) > 0) return true;
    close();
    const int r = openBusConnection(&bus, options.busAddress);
    if (r < 0) {
      close();
      return false;
    }
    sd_bus_set_method_call_timeout(bus, static_cast<std::uint64_t>(options.callTimeout.count()) * 1000);
    return true;
  }
  std::optional<bool> boolProperty(const char* service, const char* path, const char* interface,
                                   const char* name) {
    if (!ready()) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int value = 0;
    const int r = sd_bus_get_property_trivial(bus, service, path, interface, name, &error, 'b', &value);
    sd_bus_error_free(&error);
    if (r < 0) return std::nullopt;
    return value != 0;
  }
  bool nameHasOwner(const char* name) {
    if (!ready()) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", name);
    if (r >= 0) sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return r >= 0 && owned != 0;
  }
};

DesktopPermissions::DesktopPermissions(Options options) : connection_(std::make_unique<Connection>()) {
  connection_->options = std::move(options);
}

DesktopPermissions::~DesktopPermissions() = default;

bool DesktopPermissions::accessibilityEnabled() {
  std::lock_guard lock(connection_->mutex);
  const auto enabled =
      connection_->boolProperty("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status", "IsEnabled");
  if (enabled != true) return false;
  // Switched on, and the accessibility bus itself is reachable.
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(connection_->bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                   "GetAddress", &error, &reply, "");
  const char* address = nullptr;
  const bool reachable = r >= 0 && sd_bus_message_read(reply, "s", &address) >= 0 && address && *address;
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return reachable;
}

bool DesktopPermissions::enableAccessibility() {
  std::lock_guard lock(connection_->mutex);
  if (!connection_->ready()) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const int r = sd_bus_set_property(connection_->bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                    "IsEnabled", &error, "b", 1);
  sd_bus_error_free(&error);
  return r >= 0;
}

NotificationPermissionState DesktopPermissions::notificationPermission() {
  std::lock_guard lock(connection_->mutex);
  return connection_->nameHasOwner(kNotificationsService) ? NotificationPermissionState::authorized
                                                          : NotificationPermissionState::denied;
}

bool DesktopPermissions::focusActive() {
  std::lock_guard lock(connection_->mutex);
  return connection_->boolProperty(kNotificationsService, "/org/freedesktop/Notifications",
                                   kNotificationsService, "Inhibited") == true;
}

std::vector<std::vector<std::string>> DesktopPermissions::settingsCommands(std::string_view url) {
  if (url == AccessibilityPermission::kAccessibilitySettingsURL) {
    return {{"gnome-control-center", "universal-access"}, {"systemsettings", "kcm_access"}};
  }
  return {};
}

bool DesktopPermissions::openSettingsPane(std::string_view url) {
  for (const auto& command : settingsCommands(url)) {
    const auto program = installedProgram(command.front());
    if (!program) continue;
    std::vector<char*> argv;
    std::vector<std::string> owned = command;
    owned.front() = *program;
    for (auto& part : owned) argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // The program starts with every signal's default action, whatever this
    // process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned = ::posix_spawn(&child, program->c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned == 0) {
      // Reaped by a detached waiter so no zombie is left behind.
      std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
      return true;
    }
  }
  return false;
}

}  // namespace orlune
