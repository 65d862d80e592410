#pragma once

#include "services/notifications/local_notification_center.h"

namespace orlune {

// The centre to use when the desktop has no notification service at all:
// permission is denied and nothing is ever shown.
class UnavailableNotificationCenter final : public LocalNotificationCenter {
 public:
  void authorizationStatus(std::function<void(NotificationPermissionState)> done) override {
    done(NotificationPermissionState::denied);
  }
  void requestAuthorization(std::function<void(NotificationAuthorizationAnswer)> done) override {
    done(NotificationAuthorizationAnswer::refused);
  }
  void add(std::string, std::string, std::function<void()>, std::function<void()> done) override {
    if (done) done();
  }
  void requestFocusStatusAuthorization(std::function<void()> done) override {
    if (done) done();
  }
};

}  // namespace orlune
