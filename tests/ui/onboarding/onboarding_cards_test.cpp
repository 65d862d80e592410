#include "ui/onboarding/onboarding_cards.h"

#include <gtest/gtest.h>

#include "capture/front_window_coverage_texts.h"

namespace orlune {
namespace {

using R = RecordingController::State;
using P = CalendarPermissionState;
using C = OnboardingCalendarState;
using Card = OnboardingPermissionCard;

TEST(OnboardingPermissionCard, FollowsTheRecordingState) {
  const std::pair<std::optional<R>, Card> rows[] = {
      {std::nullopt, Card::consent},
      {R::needsConsent, Card::consent},
      {R::checkingPermission, Card::checking},
      {R::needsPermission, Card::accessibilityOff},
      {R::awaitingPermission, Card::accessibilityOff},
      {R::recording, Card::recordingOn},
      {R::paused, Card::recordingOn},
  };
  for (auto [state, card] : rows) EXPECT_EQ(onboardingPermissionCard(state), card);
}

TEST(OnboardingPermissionCard, SaysWhatADesktopLeavesUnseenOnceRecording) {
  using F = FrontWindowCoverage;
  EXPECT_EQ(onboardingPermissionCard(R::recording, F::gnomeExtensionNotInstalled), Card::recordingOnPartly);
  EXPECT_EQ(onboardingPermissionCard(R::paused, F::compositorSilent), Card::recordingOnPartly);
  EXPECT_EQ(onboardingPermissionCard(R::needsPermission, F::gnomeExtensionOff), Card::accessibilityOff);
  EXPECT_EQ(onboardingPermissionCard(R::recording, F::complete), Card::recordingOn);
  const OnboardingCard partly =
      onboardingPermissionCardContent(Card::recordingOnPartly, true, F::kwinScriptNotRunning);
  EXPECT_EQ(partly.tint, OnboardingCardTint::yellow);
  EXPECT_EQ(partly.detail, &front_window_texts::kKWin);
  EXPECT_TRUE(partly.buttons.empty());
  // GNOME's extension is offered where it can be set up from here.
  const OnboardingCard gnome =
      onboardingPermissionCardContent(Card::recordingOnPartly, true, F::gnomeExtensionNotInstalled, true);
  EXPECT_EQ(gnome.detail, &front_window_texts::kGnomeNotInstalled);
  ASSERT_EQ(gnome.buttons.size(), 1u);
  EXPECT_EQ(gnome.buttons[0].label, &front_window_texts::kInstallGnomeExtension);
  EXPECT_EQ(gnome.buttons[0].action, OnboardingCardAction::setUpFrontWindowReports);
  EXPECT_TRUE(
      onboardingPermissionCardContent(Card::recordingOnPartly, true, F::gnomeExtensionNotInstalled, false)
          .buttons.empty());
  EXPECT_TRUE(
      onboardingPermissionCardContent(Card::recordingOnPartly, true, F::gnomeExtensionNeedsLogin, true)
          .buttons.empty());
}

TEST(OnboardingPermissionCard, ButtonsAndTheirActions) {
  const OnboardingCard consent = onboardingPermissionCardContent(Card::consent, false);
  ASSERT_EQ(consent.buttons.size(), 1u);
  EXPECT_EQ(consent.buttons[0].action, OnboardingCardAction::enableRecording);
  EXPECT_FALSE(consent.buttons[0].enabled);  // no controller
  EXPECT_TRUE(onboardingPermissionCardContent(Card::consent, true).buttons[0].enabled);

  const OnboardingCard off = onboardingPermissionCardContent(Card::accessibilityOff, true);
  ASSERT_EQ(off.buttons.size(), 2u);
  EXPECT_EQ(off.buttons[0].action, OnboardingCardAction::openAccessibilitySettings);
  EXPECT_FALSE(off.buttons[0].prominent);
  EXPECT_EQ(off.buttons[1].action, OnboardingCardAction::checkAgain);
  EXPECT_TRUE(off.buttons[1].prominent);
  EXPECT_EQ(off.tint, OnboardingCardTint::yellow);

  EXPECT_TRUE(onboardingPermissionCardContent(Card::checking, true).buttons.empty());
  EXPECT_EQ(onboardingPermissionCardContent(Card::checking, true).title->englishDefault, "Checking…");
  const OnboardingCard on = onboardingPermissionCardContent(Card::recordingOn, true);
  EXPECT_TRUE(on.buttons.empty());
  EXPECT_EQ(on.icon, IconGlyph::circleCheck);
  EXPECT_EQ(on.tint, OnboardingCardTint::green);
}

TEST(OnboardingCalendarState, ChoiceAndPermission) {
  struct Row {
    bool enabled;
    std::optional<P> permission;
    bool asked;
    C expected;
  };
  const Row rows[] = {
      {false, P::granted, true, C::beforeChoosing},
      {false, std::nullopt, false, C::beforeChoosing},
      {true, P::granted, false, C::granted},
      {true, P::denied, false, C::refused},
      {true, P::notDetermined, false, C::beforeChoosing},  // switched on before, never asked
      {true, P::notDetermined, true, C::waiting},
      {true, P::unknown, false, C::waiting},
      {true, std::nullopt, false, C::waiting},  // no monitor
  };
  for (const Row& row : rows) {
    EXPECT_EQ(onboardingCalendarState(row.enabled, row.permission, row.asked), row.expected)
        << row.enabled << " " << (row.permission ? static_cast<int>(*row.permission) : -1) << " "
        << row.asked;
  }
}

TEST(OnboardingCalendarCard, DetailsAndButtons) {
  const auto before = [](std::optional<P> permission) {
    return onboardingCalendarCard(C::beforeChoosing, permission, true, true);
  };
  EXPECT_NE(before(P::granted).detail->englishDefault.find("can already be read"), std::string_view::npos);
  EXPECT_NE(before(P::denied).detail->englishDefault.find("can't be read"), std::string_view::npos);
  EXPECT_EQ(before(P::unknown).detail, before(std::nullopt).detail);
  EXPECT_EQ(before(P::notDetermined).detail, before(std::nullopt).detail);
  ASSERT_EQ(before(std::nullopt).buttons.size(), 1u);
  EXPECT_EQ(before(std::nullopt).buttons[0].action, OnboardingCardAction::turnOnCalendar);
  EXPECT_FALSE(onboardingCalendarCard(C::beforeChoosing, std::nullopt, false, true).buttons[0].enabled);

  EXPECT_TRUE(onboardingCalendarCard(C::waiting, P::unknown, true, true).buttons.empty());
  EXPECT_TRUE(onboardingCalendarCard(C::granted, P::granted, true, true).buttons.empty());
  const OnboardingCard refused = onboardingCalendarCard(C::refused, P::denied, true, false);
  ASSERT_EQ(refused.buttons.size(), 1u);
  EXPECT_EQ(refused.buttons[0].action, OnboardingCardAction::chooseCalendarFolder);
  EXPECT_FALSE(refused.buttons[0].enabled);
  EXPECT_EQ(refused.tint, OnboardingCardTint::yellow);
  EXPECT_EQ(
      refused.detailText,
      "Orlune can't read the calendar folder. Choose where your calendars are under Settings → Permissions. "
      "Until then, meetings are still noticed from Zoom, Teams, Webex, and Meet.");
}

// With the desktop's calendars, a calendar folder is the other choice, and
// calendars that cannot be read are named and checked again.
TEST(OnboardingCalendarCard, TheDesktopsCalendarsWithAFolderAsTheOtherChoice) {
  const auto desktop = CalendarSourceName::desktop();
  const auto before = onboardingCalendarCard(C::beforeChoosing, P::granted, true, true, desktop);
  ASSERT_EQ(before.buttons.size(), 2u);
  EXPECT_EQ(before.buttons[0].action, OnboardingCardAction::chooseCalendarFolder);
  EXPECT_EQ(before.buttons[1].action, OnboardingCardAction::turnOnCalendar);
  EXPECT_TRUE(before.buttons[1].prominent);
  EXPECT_NE(before.detail->englishDefault.find("desktop's calendars"), std::string_view::npos);
  EXPECT_FALSE(before.detailText);
  const auto unanswered = onboardingCalendarCard(C::beforeChoosing, P::denied, true, true, desktop);
  ASSERT_TRUE(unanswered.detailText);
  EXPECT_EQ(
      unanswered.detailText->rfind("Orlune can't read your desktop's calendars (Evolution Data Server).", 0),
      0u);
  const auto refused = onboardingCalendarCard(C::refused, P::denied, true, true, desktop);
  ASSERT_EQ(refused.buttons.size(), 2u);
  EXPECT_EQ(refused.buttons[1].action, OnboardingCardAction::checkCalendarAgain);
  ASSERT_TRUE(refused.detailText);
  EXPECT_EQ(
      refused.detailText->rfind("Orlune can't read your desktop's calendars (Evolution Data Server).", 0),
      0u);
}

TEST(OnboardingStartAtLogin, SwitchAndStatusLine) {
  struct Row {
    LoginItemStatus status;
    bool on;
    const char* line;
  };
  const Row rows[] = {
      {LoginItemStatus::enabled, true, "Orlune opens quietly in the tray when you log in."},
      {LoginItemStatus::requiresApproval, true, "Waiting for approval in your desktop's autostart settings."},
      {LoginItemStatus::notRegistered, false, "You'll need to open Orlune yourself after restarting."},
      {LoginItemStatus::notFound, false, "You'll need to open Orlune yourself after restarting."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(onboardingStartAtLoginOn(row.status), row.on);
    EXPECT_EQ(onboardingStartAtLoginStatusLine(row.status).englishDefault, row.line);
  }
}

}  // namespace
}  // namespace orlune
