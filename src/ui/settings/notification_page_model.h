#pragma once

#include <functional>

#include "base/localization.h"
#include "services/notifications/local_notification_center.h"
#include "settings/settings.h"

namespace orlune {

// The Notifications page's texts. On this desktop notifications go through
// the notification server, and its do-not-disturb mode plays Focus's part.
namespace notification_texts {
inline constexpr LocalizedString kDeniedCallout{
    "This computer can’t show notifications right now, so the recap and nudges are paused.",
    "This computer can’t show notifications right now, so the recap and nudges are paused.", ""};
inline constexpr LocalizedString kFocusCallout{
    "Do Not Disturb is on, so enabled notifications may be silenced until it ends.",
    "Do Not Disturb is on, so enabled notifications may be silenced until it ends.", ""};
inline constexpr LocalizedString kRecap{"Daily recap", "Daily recap", ""};
inline constexpr LocalizedString kRecapDescription{"A short summary of your day, delivered once it wraps up.",
                                                   "A short summary of your day, delivered once it wraps up.",
                                                   ""};
inline constexpr LocalizedString kNudges{"Focus nudges", "Focus nudges", ""};
inline constexpr LocalizedString kNudgesDescription{
    "Celebrate a deep-focus stretch, and a gentle time-check when a distraction runs long.",
    "Celebrate a deep-focus stretch, and a gentle time-check when a distraction runs long.", ""};
inline constexpr LocalizedString kFooter{"Delivery is controlled by your desktop’s notification settings.",
                                         "Delivery is controlled by your desktop’s notification settings.",
                                         ""};
}  // namespace notification_texts

enum class NotificationSwitch { recap, nudges };

// What the page shows for the stored switches, the permission and
// do-not-disturb.
struct NotificationPageState {
  bool recapShownOn = false;
  bool nudgesShownOn = false;
  bool switchesEnabled = false;
  bool deniedCallout = false;
  bool focusCallout = false;
  bool operator==(const NotificationPageState&) const = default;
};
NotificationPageState notificationPageState(const Settings& stored, NotificationPermissionState permission,
                                            bool suppressedByFocus);

// The patch a switch writes: its own field, and the other one off when
// turning on before the user was ever asked.
SettingsPatch notificationSwitchPatch(NotificationSwitch which, bool on,
                                      NotificationPermissionState permission);

// Turning a switch on asks for authorization (when there is a service),
// whether or not the write succeeded; turning it off never asks.
bool notificationSwitchAsks(bool on, bool hasService);

}  // namespace orlune
