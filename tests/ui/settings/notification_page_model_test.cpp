#include "ui/settings/notification_page_model.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using P = NotificationPermissionState;

Settings stored(bool recap, bool nudges) {
  Settings s;
  s.notifyRecap = recap;
  s.notifyNudges = nudges;
  return s;
}

TEST(NotificationPageModelTest, ShownSwitchesAndCalloutsFollowPermissionAndDoNotDisturb) {
  struct Case {
    Settings settings;
    P permission;
    bool focus;
    NotificationPageState expected;
  };
  const Case cases[] = {
      // Unknown: off and disabled; no denied callout; do-not-disturb still shows.
      {stored(true, true), P::unknown, true, {false, false, false, false, true}},
      // Not asked yet (cannot occur with a notification server; the fake covers it).
      {stored(true, true), P::notDetermined, false, {false, false, true, false, false}},
      {stored(true, false), P::authorized, false, {true, false, true, false, false}},
      {stored(true, false), P::denied, false, {true, false, true, true, false}},
      {stored(false, false), P::denied, true, {false, false, true, false, false}},
      {stored(false, true), P::authorized, true, {false, true, true, false, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(notificationPageState(c.settings, c.permission, c.focus), c.expected)
        << static_cast<int>(c.permission) << c.settings.notifyRecap << c.settings.notifyNudges << c.focus;
  }
}

TEST(NotificationPageModelTest, TurningOnBeforeBeingAskedTurnsTheOtherOff) {
  struct Case {
    NotificationSwitch which;
    bool on;
    P permission;
    std::optional<bool> recap;
    std::optional<bool> nudges;
  };
  const Case cases[] = {
      {NotificationSwitch::nudges, true, P::notDetermined, false, true},
      {NotificationSwitch::recap, true, P::notDetermined, true, false},
      {NotificationSwitch::recap, true, P::authorized, true, std::nullopt},
      {NotificationSwitch::recap, false, P::notDetermined, false, std::nullopt},
      {NotificationSwitch::nudges, false, P::denied, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const SettingsPatch patch = notificationSwitchPatch(c.which, c.on, c.permission);
    EXPECT_EQ(patch.notifyRecap, c.recap);
    EXPECT_EQ(patch.notifyNudges, c.nudges);
    EXPECT_EQ(patch.idleMinutes, std::nullopt);
  }
  EXPECT_TRUE(notificationSwitchAsks(true, true));
  EXPECT_FALSE(notificationSwitchAsks(true, false));
  EXPECT_FALSE(notificationSwitchAsks(false, true));
}

}  // namespace
}  // namespace orlune
