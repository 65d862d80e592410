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
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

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
  // The notification server's do-not-disturb, followed through its signals
  // where its object says it sends them: read again only when its owner
  // changes or it says the property changed; read at every ask otherwise.
  std::string notificationsOwner;
  std::optional<bool> inhibited;
  bool inhibitedFollowed = false;
  bool notificationsMatched = false;
  bool ownerStale = true;
  bool inhibitedStale = true;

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
    notificationsMatched = false;
    return true;
  }
  // Hears of the notification server's owner and property changes from now on.
  bool followNotifications() {
    if (notificationsMatched) return true;
    const std::string ownerRule =
        std::string(
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
            "member='NameOwnerChanged',arg0='") +
        kNotificationsService + "'";
    const std::string changedRule =
        std::string(
            "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='") +
        kNotificationsPath + "',arg0='" + kNotificationsService + "'";
    if (sd_bus_add_match(bus, nullptr, ownerRule.c_str(), &Connection::onOwnerChanged, this) < 0 ||
        sd_bus_add_match(bus, nullptr, changedRule.c_str(), &Connection::onPropertiesChanged, this) < 0) {
      close();
      return false;
    }
    notificationsMatched = true;
    ownerStale = true;
    return true;
  }
  static int onOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::string_view(sender) != "org.freedesktop.DBus") return 0;
    static_cast<Connection*>(userdata)->ownerStale = true;
    return 0;
  }
  static int onPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<Connection*>(userdata);
    // Only the server that owns the name speaks for it.
    const char* sender = sd_bus_message_get_sender(message);
    if (sender && sender == self->notificationsOwner) self->inhibitedStale = true;
    return 0;
  }
  std::optional<std::string> nameOwner(const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::optional<std::string> owner;
    const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s", name);
    const char* unique = nullptr;
    if (r >= 0 && sd_bus_message_read(reply, "s", &unique) >= 0 && unique) {
      owner = unique;
    } else if (r < 0 && sd_bus_error_has_name(&error, "org.freedesktop.DBus.Error.NameHasNoOwner")) {
      owner = std::string();
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return owner;  // nothing: the bus did not say
  }
  // What the server's object says of its Inhibited property: absent, or
  // present and whether it announces its changes.
  enum class InhibitedProperty { absent, followed, polled };
  InhibitedProperty inhibitedProperty() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    InhibitedProperty answer = InhibitedProperty::polled;
    const char* xml = nullptr;
    if (sd_bus_call_method(bus, notificationsOwner.c_str(), kNotificationsPath,
                           "org.freedesktop.DBus.Introspectable", "Introspect", &error, &reply, "") >= 0 &&
        sd_bus_message_read(reply, "s", &xml) >= 0 && xml) {
      answer = inhibitedPropertyIn(xml);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return answer;
  }
  static InhibitedProperty inhibitedPropertyIn(std::string_view xml) {
    const auto interface = xml.find(std::string("<interface name=\"") + kNotificationsService + "\"");
    if (interface == std::string_view::npos) return InhibitedProperty::absent;
    const std::string_view body = xml.substr(interface, xml.find("</interface>", interface) - interface);
    const auto property = body.find("<property name=\"Inhibited\"");
    if (property == std::string_view::npos) return InhibitedProperty::absent;
    std::string_view element = body.substr(property);
    // A property element either closes itself or holds annotations.
    const auto selfClosed = element.find("/>");
    const auto opened = element.find('>');
    if (opened != std::string_view::npos && (selfClosed == std::string_view::npos || opened < selfClosed)) {
      element = element.substr(0, element.find("</property>"));
    } else {
      element = element.substr(0, selfClosed);
    }
    // The bus's default is that a property's changes are announced.
    const auto annotation = element.find("org.freedesktop.DBus.Property.EmitsChangedSignal");
    if (annotation == std::string_view::npos) return InhibitedProperty::followed;
    const std::string_view rest = element.substr(annotation);
    if (rest.find("value=\"true\"") != std::string_view::npos ||
        rest.find("value=\"invalidates\"") != std::string_view::npos ||
        rest.find("value=\"const\"") != std::string_view::npos)
      return InhibitedProperty::followed;
    return InhibitedProperty::polled;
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
  Connection& c = *connection_;
  if (!c.ready() || !c.followNotifications()) return false;
  // The signals that arrived since the last ask.
  int processed = 0;
  while ((processed = sd_bus_process(c.bus, nullptr)) > 0) {
  }
  if (processed < 0) {
    c.close();
    return false;
  }
  if (c.ownerStale) {
    const auto owner = c.nameOwner(kNotificationsService);
    if (!owner) return false;  // asked again next time
    c.ownerStale = false;
    c.notificationsOwner = *owner;
    c.inhibited.reset();
    c.inhibitedStale = true;
    c.inhibitedFollowed = false;
    // No server, or one without the property: nothing is held back, until
    // another server comes.
    const auto property = owner->empty() ? Connection::InhibitedProperty::absent : c.inhibitedProperty();
    switch (property) {
      case Connection::InhibitedProperty::absent:
        c.inhibited = false;
        c.inhibitedFollowed = true;
        c.inhibitedStale = false;
        break;
      case Connection::InhibitedProperty::followed:
        c.inhibitedFollowed = true;
        break;
      case Connection::InhibitedProperty::polled:
        break;
    }
  }
  if (c.inhibitedFollowed && !c.inhibitedStale && c.inhibited) return *c.inhibited;
  const auto value =
      c.boolProperty(c.notificationsOwner.c_str(), kNotificationsPath, kNotificationsService, "Inhibited");
  c.inhibitedStale = false;
  if (!value) {
    // Unreadable: asked again next time.
    c.inhibited.reset();
    return false;
  }
  c.inhibited = *value;
  return *value;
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
