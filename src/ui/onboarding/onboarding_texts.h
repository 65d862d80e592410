#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "ui/onboarding/history_shortcut_reach.h"
#include "ui/onboarding/onboarding_screen.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

// One body paragraph of a screen's text column.
struct OnboardingParagraph {
  enum class Kind : std::uint8_t {
    plain,
    leadIn,           // `lead` in the strong style, a space, then `text`
    historyShortcut,  // "Open History with" and its keycaps, `after` under them
    doneClosing,      // the done screen's sentence, by the recording state
  };
  Kind kind = Kind::plain;
  const LocalizedString* text = nullptr;
  const LocalizedString* lead = nullptr;
  const LocalizedString* after = nullptr;
};

// One row of the tour, privacy and done lists: icon, title, detail.
struct OnboardingRow {
  IconGlyph icon;
  const LocalizedString* title;
  const LocalizedString* detail;
};

// The day screen and the done screen say where Open History's keys work.
std::vector<OnboardingParagraph> onboardingBody(OnboardingScreen screen, HistoryShortcutReach reach);
std::vector<OnboardingRow> onboardingTourRows();
std::vector<OnboardingRow> onboardingDoneRows(HistoryShortcutReach reach);
// The first three privacy rows; the fourth is the usage-data switch row.
std::vector<OnboardingRow> onboardingPrivacyRows();
const LocalizedString& onboardingDoneClosing(bool recordingReady);

// The keycaps of the Open History shortcut, in order, as the main menu's
// key sequence names them.
std::vector<std::string_view> onboardingHistoryKeycaps();

namespace onboarding_text {

extern const LocalizedString back;
extern const LocalizedString continueLabel;
extern const LocalizedString notNow;
extern const LocalizedString done;
extern const LocalizedString skipTheRest;
extern const LocalizedString openHistoryWith;
extern const LocalizedString inOrluneWindows;
extern const LocalizedString usageDataTitle;
extern const LocalizedString usageDataDetail;
extern const LocalizedString usageDataUnavailable;
extern const LocalizedString startAtLogin;
extern const LocalizedString pictureLabel;
extern const LocalizedString splashLabel;

}  // namespace onboarding_text

}  // namespace orlune
