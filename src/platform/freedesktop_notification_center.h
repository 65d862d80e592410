#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "services/notifications/local_notification_center.h"

namespace orlune {

class MainExecutor;

// Local notifications through org.freedesktop.Notifications on the session
// bus. All bus traffic runs on a thread of its own; completions are called
// there, clicks are posted to the main executor. When the bus goes away,
// requests fail at once; the first one after it came back connects again.
//
// Permission: there is no prompt on this platform. It is `authorized` while
// a notification server owns (or can be started for) the bus name, else
// `denied`; requestAuthorization answers the same way. A click is the
// server's ActionInvoked signal (any action) for a notification this object
// posted, accepted only from the owner of the bus name, and runs its
// callback once.
class FreedesktopNotificationCenter final : public LocalNotificationCenter {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the user's session bus when absent
    std::string appName = "Orlune";
    std::string desktopEntry;  // the application id when empty
    std::chrono::milliseconds callTimeout{5000};
  };

  // nullptr when no bus can be reached.
  static std::unique_ptr<FreedesktopNotificationCenter> connect(MainExecutor& mainExecutor, Options options);
  ~FreedesktopNotificationCenter() override;

  void authorizationStatus(std::function<void(NotificationPermissionState)> done) override;
  void requestAuthorization(std::function<void(NotificationAuthorizationAnswer)> done) override;
  void add(std::string title, std::string body, std::function<void()> onClick,
           std::function<void()> done) override;
  void requestFocusStatusAuthorization(std::function<void()> done) override;

  // Notification body text with the markup characters a server may
  // interpret escaped.
  static std::string escapeBodyMarkup(std::string_view text);

  struct Bus;

 private:
  explicit FreedesktopNotificationCenter(std::unique_ptr<Bus> bus);
  std::unique_ptr<Bus> bus_;
};

}  // namespace orlune
