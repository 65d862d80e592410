#pragma once

#include <functional>
#include <string>

namespace orlune {

// The notification permission as the system sees it.
enum class NotificationPermissionState { unknown, notDetermined, authorized, denied };

enum class NotificationAuthorizationAnswer { granted, refused, failed };

// The platform's local notifications. Every operation finishes by calling
// its completion exactly once, on any thread; `onClick` of a posted
// notification runs on the main thread, at most once.
class LocalNotificationCenter {
 public:
  virtual ~LocalNotificationCenter() = default;

  virtual void authorizationStatus(std::function<void(NotificationPermissionState)> done) = 0;
  // Asks for alerts and sounds.
  virtual void requestAuthorization(std::function<void(NotificationAuthorizationAnswer)> done) = 0;
  // Posts one notification at once; never fails (a refusal is swallowed).
  virtual void add(std::string title, std::string body, std::function<void()> onClick,
                   std::function<void()> done) = 0;
  // The desktop's "do not disturb" authorization; its outcome is not used.
  virtual void requestFocusStatusAuthorization(std::function<void()> done) = 0;
};

}  // namespace orlune
