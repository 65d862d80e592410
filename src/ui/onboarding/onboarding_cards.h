#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "capture/front_window_coverage.h"
#include "capture/recording/recording_controller.h"
#include "services/login_item/login_item_controlling.h"
#include "ui/onboarding/onboarding_calendar.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

enum class OnboardingCardTint : std::uint8_t { indigo, green, yellow };

// What a card's button does.
enum class OnboardingCardAction : std::uint8_t {
  enableRecording,
  openAccessibilitySettings,
  checkAgain,
  turnOnCalendar,
  openCalendarSettings,
  chooseCalendarFolder,
  checkCalendarAgain,
  setUpFrontWindowReports
};

struct OnboardingCardButton {
  const LocalizedString* label = nullptr;
  OnboardingCardAction action = OnboardingCardAction::enableRecording;
  bool prominent = false;
  bool enabled = true;
};

// A status card: icon and tint, title over detail, and the buttons at the
// trailing edge of an action row below a hairline (none: no action row).
struct OnboardingCard {
  IconGlyph icon = IconGlyph::info;
  OnboardingCardTint tint = OnboardingCardTint::indigo;
  const LocalizedString* title = nullptr;
  const LocalizedString* detail = nullptr;
  std::vector<OnboardingCardButton> buttons;
  std::optional<std::string> detailText;  // in place of `detail`, already looked up
};

// The permission screen's cards, chosen by the recording state and, once
// recording, by how much of what is in front the desktop names.
enum class OnboardingPermissionCard : std::uint8_t {
  consent,
  checking,
  accessibilityOff,
  recordingOn,
  recordingOnPartly
};
OnboardingPermissionCard onboardingPermissionCard(
    std::optional<RecordingController::State> state,
    FrontWindowCoverage coverage = FrontWindowCoverage::complete);
// `canSetUp`: the desktop's missing part can be set up from here (GNOME's
// Shell extension), which adds its button to the partly-recording card.
OnboardingCard onboardingPermissionCardContent(OnboardingPermissionCard card, bool hasController,
                                               FrontWindowCoverage coverage = FrontWindowCoverage::complete,
                                               bool canSetUp = false);

// `source` is where the calendars are read from: the desktop's calendars
// are offered with a calendar folder as the other choice; calendars that
// cannot be read are named.
OnboardingCard onboardingCalendarCard(OnboardingCalendarState state,
                                      std::optional<CalendarPermissionState> permission,
                                      bool hasCalendarService, bool canOpenCalendarSettings,
                                      const CalendarSourceName& source = {},
                                      const Localizer& localizer = Localizer());

// "Start at login" shows on while enabled or awaiting approval.
bool onboardingStartAtLoginOn(LoginItemStatus status);
const LocalizedString& onboardingStartAtLoginStatusLine(LoginItemStatus status);

}  // namespace orlune
