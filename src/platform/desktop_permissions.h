#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/recording/permission_monitor.h"

namespace orlune {

// What the desktop's session bus says about the permissions capture and the
// pages need, each asked with a short timeout on one connection of its own
// (reconnected when it fails):
// - accessibility reads work when assistive technologies are switched on
//   (org.a11y.Status.IsEnabled) and the accessibility bus answers; switching
//   them on is the user's own choice, made through enableAccessibility;
// - notifications may be shown when a notification server owns its name
//   (there is no per-application permission on this desktop);
// - do-not-disturb is the notification server's Inhibited property, where
//   it has one: read once per server and again when the server says it
//   changed, where its object announces the property's changes (read at
//   every ask where it does not).
// Safe to call from any thread; a bus that does not answer reads as "no".
class DesktopPermissions {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the user's session bus when absent
    std::chrono::milliseconds callTimeout{250};
  };

  explicit DesktopPermissions(Options options);
  ~DesktopPermissions();
  DesktopPermissions(const DesktopPermissions&) = delete;
  DesktopPermissions& operator=(const DesktopPermissions&) = delete;

  bool accessibilityEnabled();
  // True when the desktop took the change.
  bool enableAccessibility();
  NotificationPermissionState notificationPermission();
  bool focusActive();

  // The fixed command lines that open the desktop's settings for a pane URL,
  // in the order they are tried; empty for a pane this desktop lacks.
  static std::vector<std::vector<std::string>> settingsCommands(std::string_view url);
  // Starts the first of those programs that is installed, without a shell.
  static bool openSettingsPane(std::string_view url);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace orlune
