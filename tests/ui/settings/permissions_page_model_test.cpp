#include "ui/settings/permissions_page_model.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using CalState = CalendarPermissionState;
using Callout = CalendarCallout;
constexpr PermissionStatus sWorking{permissions_texts::kWorking, ThemeColor::green};
constexpr PermissionStatus sNotEnabled{permissions_texts::kNotEnabled, ThemeColor::yellow};
constexpr PermissionStatus sNotGranted{permissions_texts::kNotGranted, ThemeColor::yellow};
constexpr PermissionStatus sNotAllowed{permissions_texts::kNotAllowed, ThemeColor::yellow};

TEST(PermissionsPageModelTest, StatusWordsCalloutsAndRowsPerState) {
  struct Case {
    bool blocked;
    bool calendarOn;
    CalState calendar;
    bool peopleOn;
    PermissionsPageState expected;
  };
  const Case cases[] = {
      // Everything fine and both features off: two hairlines only.
      {false, false, CalState::granted, false, {sWorking, false, std::nullopt, std::nullopt, false, 2}},
      {true, false, CalState::granted, false, {sNotEnabled, true, std::nullopt, std::nullopt, false, 3}},
      // The calendar switch off hides status and callout whatever the state.
      {false, false, CalState::denied, false, {sWorking, false, std::nullopt, std::nullopt, false, 2}},
      {false, false, CalState::notDetermined, false, {sWorking, false, std::nullopt, std::nullopt, false, 2}},
      // On: unknown shows the switch alone.
      {false, true, CalState::unknown, false, {sWorking, false, std::nullopt, std::nullopt, false, 2}},
      {false,
       true,
       CalState::notDetermined,
       false,
       {sWorking, false, sNotGranted, Callout::grantAccess, false, 3}},
      {false, true, CalState::denied, false, {sWorking, false, sNotAllowed, Callout::unreadable, false, 3}},
      {false, true, CalState::granted, false, {sWorking, false, sWorking, std::nullopt, false, 2}},
      // People on adds the erase row under a hairline.
      {false, false, CalState::granted, true, {sWorking, false, std::nullopt, std::nullopt, true, 3}},
      {true, true, CalState::denied, true, {sNotEnabled, true, sNotAllowed, Callout::unreadable, true, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(permissionsPageState(c.blocked, c.calendarOn, c.calendar, c.peopleOn), c.expected)
        << c.blocked << c.calendarOn << static_cast<int>(c.calendar) << c.peopleOn;
  }
}

TEST(PermissionsPageModelTest, WhatTheDesktopLeavesUnseenIsSaidUnderTheAccessibilityRow) {
  using C = FrontWindowCoverage;
  EXPECT_EQ(permissionsPageState(false, false, CalState::granted, false, C::complete).frontWindowCallout,
            nullptr);
  const struct {
    C coverage;
    const LocalizedString* callout;
    const LocalizedString* action;
  } cases[] = {
      {C::gnomeExtensionNotInstalled, &front_window_texts::kGnomeNotInstalled,
       &front_window_texts::kInstallGnomeExtension},
      {C::gnomeExtensionOff, &front_window_texts::kGnomeOff, &front_window_texts::kTurnOnGnomeExtension},
      {C::gnomeExtensionNeedsLogin, &front_window_texts::kGnomeNeedsLogin, nullptr},
      {C::gnomeExtensionFailed, &front_window_texts::kGnomeFailed, nullptr},
      {C::kwinScriptNotRunning, &front_window_texts::kKWin, nullptr},
      {C::compositorSilent, &front_window_texts::kSilent, nullptr},
  };
  for (const auto& c : cases) {
    const auto state = permissionsPageState(false, false, CalState::granted, false, c.coverage);
    EXPECT_EQ(state.frontWindowCallout, c.callout);
    EXPECT_EQ(state.frontWindowAction, c.action);
    EXPECT_EQ(state.dividers, 3) << "a hairline above the callout";
  }
  // Each names what would make it work.
  EXPECT_NE(std::string_view(front_window_texts::kGnomeFailed.englishDefault).find("GNOME on Xorg"),
            std::string_view::npos);
  EXPECT_NE(std::string_view(front_window_texts::kGnomeNotInstalled.englishDefault).find("log out"),
            std::string_view::npos);
  EXPECT_NE(std::string_view(front_window_texts::kGnomeNeedsLogin.englishDefault).find("log out"),
            std::string_view::npos);
  EXPECT_NE(std::string_view(front_window_texts::kSilent.englishDefault).find("wlroots"),
            std::string_view::npos);
}

TEST(PermissionsPageModelTest, ASwitchMovesOnlyWhenTheWriteStoredIt) {
  struct Case {
    bool before, wanted, stored, shown;
  };
  const Case cases[] = {
      {false, true, true, true},
      {false, true, false, false},
      {true, false, true, false},
      {true, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(switchAfterWrite(c.before, c.wanted, c.stored), c.shown) << c.before << c.wanted << c.stored;
  }
}

}  // namespace
}  // namespace orlune
