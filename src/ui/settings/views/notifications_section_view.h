#pragma once

#include <QWidget>
#include <functional>

#include "base/localization.h"
#include "capture/recording/permission_monitor.h"
#include "services/notifications/notification_service.h"
#include "settings/settings_store.h"
#include "ui/theme/views/live_theme.h"

class QLabel;

namespace orlune {

class SettingsSwitch;

// The Notifications page: the daily recap and focus nudges switches, shown
// on only once the notification permission is decided, and callouts while
// notifications cannot be shown or do-not-disturb holds them back. Turning
// a switch on asks for authorization; every appearance re-reads the
// permissions.
class NotificationsSectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    SettingsStore& settings;
    std::function<void(const SettingsPatch&)> applyPatch;
    PermissionMonitor* permissions = nullptr;      // absent: permission unknown
    NotificationService* notifications = nullptr;  // absent: nothing is asked
  };

  explicit NotificationsSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~NotificationsSectionView() override;

  SettingsSwitch* recapSwitch() const { return recap_; }
  SettingsSwitch* nudgesSwitch() const { return nudges_; }
  QWidget* deniedCallout() const { return denied_; }
  QWidget* focusCallout() const { return focus_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  NotificationPermissionState permission() const;
  void setSwitch(bool recap, bool on);

  Inputs in_;
  QWidget* denied_ = nullptr;
  QWidget* focus_ = nullptr;
  SettingsSwitch* recap_ = nullptr;
  SettingsSwitch* nudges_ = nullptr;
  SettingsStore::ObserverId settingsObserver_ = 0;
  PermissionMonitor::ObserverId permissionObserver_ = 0;
  std::shared_ptr<NotificationsSectionView*> self_;
};

}  // namespace orlune
