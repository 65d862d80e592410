#include "ui/onboarding/onboarding_cards.h"

#include "capture/front_window_coverage_texts.h"
#include "ui/components/calendar_source_texts.h"

namespace orlune {

namespace {

const LocalizedString kEnableRecording{"onboarding.permission.enable", "Enable activity recording",
                                       "Onboarding permission: the consent button"};
const LocalizedString kOpenAccessibility{"onboarding.permission.openSettings", "Open Accessibility Settings",
                                         "Onboarding permission: opens the desktop's accessibility settings"};
const LocalizedString kCheckAgain{"onboarding.permission.checkAgain", "Check again",
                                  "Onboarding permission: button"};
const LocalizedString kConsentTitle{"onboarding.permission.consentTitle", "Nothing is recorded yet",
                                    "Onboarding permission: before consent"};
const LocalizedString kConsentDetail{
    "onboarding.permission.consentDetail",
    "Orlune will ask to turn on assistive technologies. Nothing is recorded until "
    "you choose this.",
    "Onboarding permission: what happens on enable"};
const LocalizedString kCheckingTitle{"onboarding.permission.checking", "Checking…",
                                     "Onboarding permission: checking"};
const LocalizedString kCheckingDetail{"onboarding.permission.checkingDetail",
                                      "Confirming the permission with a real read. This takes a moment.",
                                      "Onboarding permission: checking detail"};
const LocalizedString kOffTitle{"onboarding.permission.offTitle", "Assistive technologies are off",
                                "Onboarding permission: not granted"};
const LocalizedString kOffDetail{"onboarding.permission.offDetail",
                                 "Turn on assistive technologies in your desktop’s accessibility settings "
                                 "(on some desktops: Screen Reader), "
                                 "then come back. Recording starts as soon as they’re on.",
                                 "Onboarding permission: how to grant"};
const LocalizedString kOnTitle{"onboarding.permission.onTitle", "Recording is on",
                               "Onboarding: recording state"};
const LocalizedString kOnDetail{
    "onboarding.permission.onDetail",
    "Assistive technologies are on and your timeline is being built. Nothing else needs "
    "setting up.",
    "Onboarding permission: granted"};

const LocalizedString kPartlyTitle{
    "onboarding.permission.partlyTitle", "Recording is on, but some windows can\xE2\x80\x99t be seen",
    "Onboarding permission: recording, on a desktop that names only some windows"};

const LocalizedString kCalendarOffTitle{"onboarding.calendar.offTitle", "Calendar is off",
                                        "Onboarding Calendar: before the person chooses"};
const LocalizedString kTurnOnCalendar{"onboarding.calendar.turnOn", "Turn on Calendar",
                                      "Onboarding Calendar: the button that switches Calendar on"};
const LocalizedString kWillAsk{
    "onboarding.calendar.willAsk",
    "Orlune will ask which folder your calendar sync writes to. Nothing is read until you "
    "choose this.",
    "Onboarding Calendar: what happens on turning it on"};
const LocalizedString kAlreadyAllowed{
    "onboarding.calendar.alreadyAllowed",
    "Your calendar folder can already be read. Nothing is read until you choose "
    "this.",
    "Onboarding Calendar: before choosing, with access already granted"};
const LocalizedString kAlreadyRefused{
    "onboarding.calendar.alreadyRefused",
    "Your calendar folder can't be read. After choosing this, pick a readable "
    "folder under Settings → Permissions.",
    "Onboarding Calendar: before choosing, with access already refused"};
const LocalizedString kWaitingTitle{"onboarding.calendar.waitingTitle", "Waiting for your calendars",
                                    "Onboarding Calendar: the folder chooser is up"};
const LocalizedString kWaitingDetail{"onboarding.calendar.waitingDetail",
                                     "Choose the folder your calendar sync writes to so Orlune can read your "
                                     "calendar.",
                                     "Onboarding Calendar: waiting detail"};
const LocalizedString kGrantedTitle{"onboarding.calendar.grantedTitle", "Calendar is on",
                                    "Onboarding Calendar: access granted"};
const LocalizedString kGrantedDetail{"onboarding.calendar.grantedDetail",
                                     "Your meetings will be matched from your calendar.",
                                     "Onboarding Calendar: granted detail"};
const LocalizedString kRefusedTitle{"onboarding.calendar.refusedTitle", "Your calendars can't be read",
                                    "Onboarding Calendar: access refused"};
const LocalizedString kRefusedDetail{"onboarding.calendar.refusedDetail",
                                     "Choose a readable calendar folder under Settings → Permissions. Until "
                                     "then, meetings are still noticed from "
                                     "Zoom, Teams, Webex, and Meet.",
                                     "Onboarding Calendar: how to allow access after refusing"};
const LocalizedString kChooseFolder{"onboarding.calendar.chooseFolder", "Choose Calendar Folder",
                                    "Onboarding Calendar: opens the calendar folder chooser"};
const LocalizedString kDesktopWillRead{
    "onboarding.calendar.desktopWillRead",
    "Orlune will read your desktop's calendars: those of GNOME Calendar, Evolution and your online accounts. "
    "Nothing is read until you choose this.",
    "Onboarding Calendar: what happens on turning it on, with the desktop's calendars"};
const LocalizedString kDesktopWaiting{"onboarding.calendar.desktopWaiting",
                                      "Orlune is reading your desktop's calendars.",
                                      "Onboarding Calendar: waiting detail, with the desktop's calendars"};
const LocalizedString kCheckCalendarAgain{"onboarding.calendar.checkAgain", "Check Again",
                                          "Onboarding Calendar: reads the desktop's calendars again"};
const LocalizedString kUnreadableBefore{"onboarding.calendar.unreadableBefore",
                                        "%@ You can turn Calendar on anyway, or choose a calendar folder.",
                                        "Onboarding Calendar: before choosing, the calendars cannot be read. "
                                        "Placeholder: the sentence naming what "
                                        "cannot be read"};
const LocalizedString kUnreadableRefused{
    "onboarding.calendar.unreadableRefused",
    "%@ Choose where your calendars are under Settings → Permissions. Until then, meetings are still noticed "
    "from Zoom, Teams, Webex, and Meet.",
    "Onboarding Calendar: how to let Orlune read the calendars. Placeholder: the sentence naming what cannot "
    "be read"};

const LocalizedString kLoginOn{"onboarding.startup.on", "Orlune opens quietly in the tray when you log in.",
                               "Onboarding startup: login item on"};
const LocalizedString kLoginApproval{"onboarding.startup.approval",
                                     "Waiting for approval in your desktop's autostart settings.",
                                     "Onboarding startup: login item awaiting approval"};
const LocalizedString kLoginOff{"onboarding.startup.off",
                                "You'll need to open Orlune yourself after restarting.",
                                "Onboarding startup: login item off"};

}  // namespace

OnboardingPermissionCard onboardingPermissionCard(std::optional<RecordingController::State> state,
                                                  FrontWindowCoverage coverage) {
  using S = RecordingController::State;
  if (!state) return OnboardingPermissionCard::consent;
  switch (*state) {
    case S::recording:
    case S::paused:
      return coverage == FrontWindowCoverage::complete ? OnboardingPermissionCard::recordingOn
                                                       : OnboardingPermissionCard::recordingOnPartly;
    case S::needsPermission:
    case S::awaitingPermission:
      return OnboardingPermissionCard::accessibilityOff;
    case S::checkingPermission:
      return OnboardingPermissionCard::checking;
    case S::needsConsent:
      break;
  }
  return OnboardingPermissionCard::consent;
}

OnboardingCard onboardingPermissionCardContent(OnboardingPermissionCard card, bool hasController,
                                               FrontWindowCoverage coverage, bool canSetUp) {
  using A = OnboardingCardAction;
  switch (card) {
    case OnboardingPermissionCard::consent:
      return {IconGlyph::info,
              OnboardingCardTint::indigo,
              &kConsentTitle,
              &kConsentDetail,
              {{&kEnableRecording, A::enableRecording, true, hasController}}};
    case OnboardingPermissionCard::checking:
      return {IconGlyph::clock, OnboardingCardTint::indigo, &kCheckingTitle, &kCheckingDetail, {}};
    case OnboardingPermissionCard::accessibilityOff:
      return {IconGlyph::triangleAlert,
              OnboardingCardTint::yellow,
              &kOffTitle,
              &kOffDetail,
              {{&kOpenAccessibility, A::openAccessibilitySettings, false, true},
               {&kCheckAgain, A::checkAgain, true, true}}};
    case OnboardingPermissionCard::recordingOn:
      return {IconGlyph::circleCheck, OnboardingCardTint::green, &kOnTitle, &kOnDetail, {}};
    case OnboardingPermissionCard::recordingOnPartly: {
      const LocalizedString* detail = frontWindowCoverageCallout(coverage);
      std::vector<OnboardingCardButton> buttons;
      if (const LocalizedString* action = frontWindowCoverageAction(coverage); action && canSetUp)
        buttons.push_back({action, A::setUpFrontWindowReports, true, true});
      return {IconGlyph::triangleAlert, OnboardingCardTint::yellow, &kPartlyTitle,
              detail ? detail : &kOnDetail, std::move(buttons)};
    }
  }
  return {};
}

OnboardingCard onboardingCalendarCard(OnboardingCalendarState state,
                                      std::optional<CalendarPermissionState> permission,
                                      bool hasCalendarService, bool canOpenCalendarSettings,
                                      const CalendarSourceName& source, const Localizer& localizer) {
  using A = OnboardingCardAction;
  const bool desktop = source.kind == CalendarSourceName::Kind::desktop;
  const std::string unreadable = calendarUnreadableSentence(source, localizer);
  switch (state) {
    case OnboardingCalendarState::beforeChoosing: {
      if (desktop) {
        // The desktop's calendars, with a folder as the other choice.
        OnboardingCard card{IconGlyph::calendar,
                            OnboardingCardTint::indigo,
                            &kCalendarOffTitle,
                            &kDesktopWillRead,
                            {{&kChooseFolder, A::chooseCalendarFolder, false, canOpenCalendarSettings},
                             {&kTurnOnCalendar, A::turnOnCalendar, true, hasCalendarService}}};
        if (permission == CalendarPermissionState::denied)
          card.detailText = localizer.format(kUnreadableBefore, {unreadable});
        return card;
      }
      const LocalizedString* detail = &kWillAsk;
      switch (calendarBeforeChoosingDetail(permission)) {
        case CalendarBeforeChoosingDetail::alreadyAllowed:
          detail = &kAlreadyAllowed;
          break;
        case CalendarBeforeChoosingDetail::alreadyRefused:
          detail = &kAlreadyRefused;
          break;
        case CalendarBeforeChoosingDetail::willAsk:
          break;
      }
      return {IconGlyph::calendar,
              OnboardingCardTint::indigo,
              &kCalendarOffTitle,
              detail,
              {{&kTurnOnCalendar, A::turnOnCalendar, true, hasCalendarService}}};
    }
    case OnboardingCalendarState::waiting:
      return {IconGlyph::clock,
              OnboardingCardTint::indigo,
              &kWaitingTitle,
              desktop ? &kDesktopWaiting : &kWaitingDetail,
              {}};
    case OnboardingCalendarState::granted:
      return {IconGlyph::circleCheck, OnboardingCardTint::green, &kGrantedTitle, &kGrantedDetail, {}};
    case OnboardingCalendarState::refused: {
      OnboardingCard card{IconGlyph::triangleAlert,
                          OnboardingCardTint::yellow,
                          &kRefusedTitle,
                          &kRefusedDetail,
                          {{&kChooseFolder, A::chooseCalendarFolder, false, canOpenCalendarSettings}},
                          localizer.format(kUnreadableRefused, {unreadable})};
      if (desktop)
        card.buttons.push_back({&kCheckCalendarAgain, A::checkCalendarAgain, true, hasCalendarService});
      return card;
    }
  }
  return {};
}

bool onboardingStartAtLoginOn(LoginItemStatus status) {
  return status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
}

const LocalizedString& onboardingStartAtLoginStatusLine(LoginItemStatus status) {
  switch (status) {
    case LoginItemStatus::enabled:
      return kLoginOn;
    case LoginItemStatus::requiresApproval:
      return kLoginApproval;
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::notFound:
      break;
  }
  return kLoginOff;
}

}  // namespace orlune
