#include "platform/accessibility_registry_start.h"

#include <systemd/sd-bus.h>

#include <cstdint>

#include "platform/bus_connection.h"

namespace orlune {

namespace {

constexpr std::uint64_t kCallTimeoutUsec = 5'000'000;
constexpr const char* kRegistryName = "org.a11y.atspi.Registry";

struct BusCloser {
  sd_bus* bus = nullptr;
  ~BusCloser() { sd_bus_flush_close_unref(bus); }
};

bool statusFlag(sd_bus* session, const char* name) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int value = 0;
  const int r = sd_bus_get_property_trivial(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status", name,
                                            &error, 'b', &value);
  sd_bus_error_free(&error);
  return r >= 0 && value != 0;
}

std::optional<std::string> accessibilityBusAddress(sd_bus* session) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                   &error, &reply, "");
  const char* address = nullptr;
  std::optional<std::string> found;
  if (r >= 0 && sd_bus_message_read(reply, "s", &address) >= 0 && address != nullptr && *address != '\0') {
    found = address;
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return found;
}

}  // namespace

AccessibilityRegistryStart startAccessibilityRegistry(const std::optional<std::string>& sessionBusAddress) {
  BusCloser session;
  if (openBusConnection(&session.bus, sessionBusAddress) < 0) return AccessibilityRegistryStart::unreachable;
  sd_bus_set_method_call_timeout(session.bus, kCallTimeoutUsec);
  // Qt's bridge registers the application only when accessibility is on.
  if (!statusFlag(session.bus, "IsEnabled") && !statusFlag(session.bus, "ScreenReaderEnabled")) {
    // Off, or no accessibility bus at all: told apart by its address.
    return accessibilityBusAddress(session.bus) ? AccessibilityRegistryStart::switchedOff
                                                : AccessibilityRegistryStart::unreachable;
  }
  const std::optional<std::string> address = accessibilityBusAddress(session.bus);
  if (!address) return AccessibilityRegistryStart::unreachable;
  BusCloser accessibility;
  if (openBusConnection(&accessibility.bus, *address) < 0) return AccessibilityRegistryStart::unreachable;
  sd_bus_set_method_call_timeout(accessibility.bus, kCallTimeoutUsec);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(accessibility.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "StartServiceByName", &error, &reply, "su",
                                   kRegistryName, std::uint32_t{0});
  std::uint32_t outcome = 0;
  const bool answered = r >= 0 && sd_bus_message_read(reply, "u", &outcome) >= 0;
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  if (!answered) return AccessibilityRegistryStart::unreachable;
  // DBUS_START_REPLY_SUCCESS (1) or DBUS_START_REPLY_ALREADY_RUNNING (2).
  return outcome == 2 ? AccessibilityRegistryStart::alreadyRunning : AccessibilityRegistryStart::started;
}

}  // namespace orlune
