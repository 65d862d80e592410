#include "app/onboarding_wiring.h"

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "calendar/calendar_event_service.h"
#include "capture/recording/accessibility_permission.h"
#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "platform/desktop_permissions.h"
#include "services/login_item/login_item_service.h"
#include "services/usage/usage_sharing.h"
#include "settings/meta_store.h"

namespace orlune {

OnboardingServices OnboardingWiring::services() const {
  OnboardingServices s;
  DatabaseQueue* db = &database;
  SerialExecutor* work = &background;
  MainExecutor* mainThread = &main;

  if (RecordingController* controller = recording) {
    s.recordingState = [controller] { return controller->state(); };
    s.setRecordingOn = [controller] { controller->setRecordingOn(); };
    s.recheckPermission = [controller] { controller->refreshPermission(); };
  }
  // The desktop's accessibility settings by fixed command lines, where the
  // desktop has them; never through a shell.
  s.openAccessibilitySettings = [] {
    DesktopPermissions::openSettingsPane(AccessibilityPermission::kAccessibilitySettingsURL);
  };

  if (LoginItemService* login = loginItems) {
    s.loginStatus = [login] { return login->status(); };
    // The first answer settles the question (and registers only on yes);
    // later flips register or unregister.
    s.setStartAtLogin = [login, work, mainThread](bool on,
                                                  std::function<void(std::optional<LoginItemStatus>)> done) {
      work->post([login, mainThread, on, done = std::move(done)] {
        std::optional<LoginItemStatus> status;
        try {
          status = login->isConfigured() ? login->setEnabled(on) : login->recordOnboardingAnswer(on);
        } catch (const std::exception&) {
        }
        mainThread->post([done, status] { done(status); });
      });
    };
  }

  s.loadChoices = [db, work, mainThread](std::function<void(bool, bool)> done) {
    work->post([db, mainThread, done = std::move(done)] {
      const MetaStore meta(*db);
      bool usage = false;
      bool calendar = false;
      try {
        usage = usageSharingOn(meta.read(MetaKey::analyticsEnabled));
      } catch (const std::exception&) {
      }
      try {
        calendar = meta.calendarEnabled();
      } catch (const std::exception&) {
      }
      mainThread->post([done, usage, calendar] { done(usage, calendar); });
    });
  };
  s.storeUsageData = [db, work, mainThread](bool on, std::function<void(bool)> done) {
    work->post([db, mainThread, on, done = std::move(done)] {
      bool stored = true;
      try {
        MetaStore(*db).write(MetaKey::analyticsEnabled, std::string(on ? "1" : "0"));
      } catch (const std::exception&) {
        stored = false;
      }
      mainThread->post([done, stored] { done(stored); });
    });
  };

  if (CalendarEventService* service = calendar) {
    s.turnOnCalendar = [service] { service->setEnabled(true); };
    s.readCalendarStoredOn = [db, work, mainThread](std::function<void(bool)> done) {
      work->post([db, mainThread, done = std::move(done)] {
        bool on = false;
        try {
          on = MetaStore(*db).calendarEnabled();
        } catch (const std::exception&) {
        }
        mainThread->post([done, on] { done(on); });
      });
    };
    s.startCalendar = [service] { service->startIfEnabled(); };
  }

  if (PermissionMonitor* monitor = permissions) {
    s.calendarPermission = [monitor] { return monitor->calendarPermission(); };
    s.frontWindowCoverage = [monitor] { return monitor->frontWindowCoverage(); };
    if (monitor->canSetUpFrontWindowReports())
      s.setUpFrontWindowReports = [monitor] { monitor->setUpFrontWindowReports(); };
    s.refreshCalendarPermission = [monitor] { monitor->refreshCalendarPermission(); };
  }

  // The screens follow both publishers; the onboarding ends the observation
  // before either goes.
  if (recording || permissions) {
    RecordingController* controller = recording;
    PermissionMonitor* monitor = permissions;
    s.observe = [controller, monitor](std::function<void()> changed) -> std::function<void()> {
      const auto stateId = controller ? controller->addStateObserver(changed) : 0;
      const auto permissionId = monitor ? monitor->addObserver(changed) : 0;
      return [controller, monitor, stateId, permissionId] {
        if (controller) controller->removeStateObserver(stateId);
        if (monitor) monitor->removeObserver(permissionId);
      };
    };
  }
  return s;
}

}  // namespace orlune
