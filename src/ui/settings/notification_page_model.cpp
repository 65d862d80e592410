#include "ui/settings/notification_page_model.h"

namespace orlune {

NotificationPageState notificationPageState(const Settings& stored, NotificationPermissionState permission,
                                            bool suppressedByFocus) {
  using P = NotificationPermissionState;
  const bool decided = permission == P::authorized || permission == P::denied;
  const bool anyOn = stored.notifyRecap || stored.notifyNudges;
  NotificationPageState state;
  state.recapShownOn = decided && stored.notifyRecap;
  state.nudgesShownOn = decided && stored.notifyNudges;
  state.switchesEnabled = permission != P::unknown;
  state.deniedCallout = permission == P::denied && anyOn;
  state.focusCallout = suppressedByFocus && anyOn;
  return state;
}

SettingsPatch notificationSwitchPatch(NotificationSwitch which, bool on,
                                      NotificationPermissionState permission) {
  SettingsPatch patch;
  const bool otherOff = on && permission == NotificationPermissionState::notDetermined;
  if (which == NotificationSwitch::recap) {
    patch.notifyRecap = on;
    if (otherOff) patch.notifyNudges = false;
  } else {
    patch.notifyNudges = on;
    if (otherOff) patch.notifyRecap = false;
  }
  return patch;
}

bool notificationSwitchAsks(bool on, bool hasService) { return on && hasService; }

}  // namespace orlune
