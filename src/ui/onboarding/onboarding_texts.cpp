#include "ui/onboarding/onboarding_texts.h"

namespace orlune {

namespace onboarding_text {

const LocalizedString back{"onboarding.footer.back", "Back", "Onboarding footer: go to the previous screen"};
const LocalizedString continueLabel{"onboarding.footer.continue", "Continue",
                                    "Onboarding footer: go to the next screen"};
const LocalizedString notNow{"onboarding.footer.notNow", "Not now", "Onboarding footer: skip permission"};
const LocalizedString done{"onboarding.footer.done", "Done", "Onboarding footer: finish the first run"};
const LocalizedString skipTheRest{"onboarding.skipTheRest", "Skip the rest",
                                  "Onboarding top bar: finish without the remaining screens"};
const LocalizedString openHistoryWith{"onboarding.day.openHistoryWith", "Open History with",
                                      "Onboarding day screen: before the keyboard shortcut"};
const LocalizedString inOrluneWindows{
    "onboarding.day.inOrluneWindows", "On this desktop, the keys work in Orlune's windows.",
    "Onboarding day screen: under the keyboard shortcut, where the desktop lets it work only there"};
const LocalizedString usageDataTitle{"privacy.usageData.title", "Share anonymous usage data",
                                     "Onboarding privacy and Settings → Privacy: the usage data toggle"};
const LocalizedString usageDataDetail{
    "privacy.usageData.detail",
    "This helps us understand how you navigate the app in order to make improvements. It is fully anonymized "
    "and "
    "never includes any data or metrics about your applications or websites used.",
    "Onboarding privacy and Settings → Privacy: what the usage data toggle sends"};
const LocalizedString usageDataUnavailable{
    "privacy.usageData.unavailable",
    "This build of Orlune has no analytics service, so it counts and sends no usage data and this switch "
    "stays off.",
    "Onboarding privacy: the usage data row in a build without an analytics key"};
const LocalizedString startAtLogin{"onboarding.startup.toggle", "Start at login",
                                   "Onboarding startup: toggle"};
const LocalizedString pictureLabel{"onboarding.picture.label", "Orlune showing example data.",
                                   "Accessibility label for an onboarding picture of the app"};
const LocalizedString splashLabel{"onboarding.splash.label", "Orlune",
                                  "Onboarding splash: the animated logo"};

}  // namespace onboarding_text

namespace {

using P = OnboardingParagraph;

const LocalizedString kWelcome1{"onboarding.welcome.body1",
                                "Orlune notices which apps, documents, and websites you use as you work, and "
                                "turns them into a picture of your "
                                "days. There are no timers to start and nothing to fill in.",
                                "Onboarding welcome screen: what the app does"};
const LocalizedString kWelcome2{
    "onboarding.welcome.body2",
    "Setup takes about a minute, including the one permission it needs. Then a short "
    "tour of what it will tell you.",
    "Onboarding welcome screen: what comes next"};
const LocalizedString kPrivacy{
    "onboarding.privacy.body",
    "Everything it records stays in one local database on this computer. There is no "
    "account and nothing to sign in to.",
    "Onboarding privacy screen: where the data lives"};
const LocalizedString kPermission{"onboarding.permission.body",
                                  "To build your timeline, Orlune reads the title, open document, and web "
                                  "address of whatever window is in front. "
                                  "It uses the desktop's assistive technologies to do this — the same "
                                  "channel screen readers use — and it never "
                                  "sees your screen.",
                                  "Onboarding permission screen: why assistive technologies are needed"};
const LocalizedString kCalendar1{
    "onboarding.calendar.body1",
    "With Calendar on, Orlune puts names to your meetings, shows what's next in the "
    "Today panel, and lets Plan suggest time to hold for focus.",
    "Onboarding Calendar screen: what Calendar adds"};
const LocalizedString kCalendar2{
    "onboarding.calendar.body2",
    "Your calendar is read on this computer and stays here. Orlune adds only the focus holds you agree to, "
    "and never "
    "moves, changes, or invites anyone to a meeting. You can turn Calendar on or off any time in Settings → "
    "Permissions.",
    "Onboarding Calendar screen: what it reads and writes, and where to change it"};
const LocalizedString kTodayIntro{
    "onboarding.todayPanel.body1",
    "Orlune normally has no taskbar entry. Its icon lives in your desktop's tray. Click it for the Today "
    "panel: how "
    "long you've worked, what on, and, with Calendar on, what's next. A taskbar entry appears only while the "
    "History window is open.",
    "Onboarding Today panel screen: where the tray icon lives"};
const LocalizedString kTodayLead{"onboarding.todayPanel.lead", "Right-click",
                                 "Onboarding Today panel screen: the gesture, shown in bold"};
const LocalizedString kTodayRest{"onboarding.todayPanel.rest", "the icon for History, Settings, and pausing.",
                                 "Onboarding Today panel screen: what the right-click menu holds"};
const LocalizedString kDay{"onboarding.day.body",
                           "The History window lays out each day from morning to night: a card for each "
                           "stretch of work, the apps and pages "
                           "behind it, and the gaps in between. Pick any day from the strip along the top.",
                           "Onboarding day screen: what the History window shows"};
const LocalizedString kStreams{
    "onboarding.streams.body",
    "When the same documents, repositories, and sites keep coming back, Orlune gathers them into a stream: "
    "one piece "
    "of work, followed across days and apps. Rename a stream or merge two, and your change stands.",
    "Onboarding Streams screen: what a stream is"};
const LocalizedString kInsights1{"onboarding.insights.body1",
                                 "Every app and website is sorted into a category, so you can see how a week "
                                 "or a month divided up: the kinds of "
                                 "work, the tools, and how often you moved between them.",
                                 "Onboarding Insights screen: what categories show"};
const LocalizedString kInsights2{"onboarding.insights.body2",
                                 "Orlune recognizes over 350 popular sites and sorts new ones the first time "
                                 "you visit. You can change any app or "
                                 "site's category in Settings.",
                                 "Onboarding Insights screen: how sites are sorted"};
const LocalizedString kPlan1{
    "onboarding.plan.body1",
    "With Calendar on, Plan looks at next week and suggests where to hold time for focused work, and which "
    "one-on-ones could move to make more of it. You go through each suggestion and agree or skip.",
    "Onboarding Plan screen: what Plan suggests"};
const LocalizedString kPlan2{"onboarding.plan.body2",
                             "Only the focus holds you agree to are added to your calendar, when you press "
                             "Finish. Orlune never moves, "
                             "changes, or invites anyone to a meeting; you move a one-on-one yourself.",
                             "Onboarding Plan screen: what Plan writes"};
const LocalizedString kYou1{
    "onboarding.you.body1",
    "Over time, Orlune writes a plain description of how you work: when you focus, what "
    "interrupts you, how meetings fall, and what is changing.",
    "Onboarding YOU screen: what the page writes"};
const LocalizedString kYou2{
    "onboarding.you.body2",
    "It starts from what the last two weeks show, calls something a habit only once it has "
    "held for a month, and every line can show the days behind it.",
    "Onboarding YOU screen: how it decides"};
const LocalizedString kStartup{
    "onboarding.startup.body",
    "Orlune can start with your computer so your timeline has no gaps. You can change "
    "this any time in Settings.",
    "Onboarding startup screen: why start at login"};
const LocalizedString kDoneRecording{
    "onboarding.done.recording",
    "Select Done to finish. Orlune is recording; use the tray icon any time to see "
    "what you've been up to today.",
    "Onboarding done screen: closing sentence while recording"};
const LocalizedString kDoneNotRecording{
    "onboarding.done.notRecording",
    "Select Done to finish. Orlune is not recording yet; turn it on whenever you "
    "like from Settings → Recording.",
    "Onboarding done screen: closing sentence before recording"};
const LocalizedString kDone2{"onboarding.done.body2", "It won't ask you for anything else.",
                             "Onboarding done screen: no more questions"};

// Row titles shared with the eyebrows of the tour screens.
const LocalizedString kTodayPanelRow{"onboarding.row.todayPanel", "Today panel",
                                     "Onboarding welcome: tour row title"};
const LocalizedString kTourToday{"onboarding.tour.todayPanel", "Your day so far, from the tray.",
                                 "Onboarding welcome: tour row text"};
const LocalizedString kTourDay{"onboarding.tour.day", "Each day laid out, morning to night.",
                               "Onboarding welcome: tour row text"};
const LocalizedString kTourStreams{"onboarding.tour.streams", "The pieces of work your days add up to.",
                                   "Onboarding welcome: tour row text"};
const LocalizedString kTourInsights{"onboarding.tour.insights", "Where a week or a month went.",
                                    "Onboarding welcome: tour row text"};
const LocalizedString kTourPlan{"onboarding.tour.plan", "Room for focus in next week's calendar.",
                                "Onboarding welcome: tour row text"};
const LocalizedString kHistoryRow{"onboarding.done.historyRow", "History", "Onboarding done: row title"};
// The mouse's way first, then the keyboard's.
const LocalizedString kDoneToday{
    "onboarding.done.todayPanel",
    "Click the tray icon. With the keyboard, move to it in your desktop's panel and open it.",
    "Onboarding done: where the Today panel is, by mouse and by keyboard"};
const LocalizedString kDoneHistory{
    "onboarding.done.history",
    "Right-click the tray icon and choose Open History. With the keyboard, press Ctrl+Shift+H.",
    "Onboarding done: where History is, by mouse and by keyboard (the keys are Open History's shortcut)"};
const LocalizedString kDoneHistoryInWindows{
    "onboarding.done.historyInWindows",
    "Right-click the tray icon and choose Open History. With the keyboard, open the tray icon's menu in your "
    "desktop's panel, or press Ctrl+Shift+H in Orlune's windows.",
    "Onboarding done: where History is, by mouse and by keyboard, where the desktop lets Open History's "
    "shortcut work only in Orlune's windows"};

const LocalizedString kNeverTitle{"onboarding.privacy.neverTitle", "What it never touches",
                                  "Onboarding privacy: row title"};
const LocalizedString kSkipsTitle{"onboarding.privacy.skipsTitle", "What it skips",
                                  "Onboarding privacy: row title"};
const LocalizedString kReadsDetail{"onboarding.privacy.readsDetail",
                                   "The frontmost app's name, its window title, the document it has open, "
                                   "and — in a browser — the active tab's "
                                   "address. Plus when you started and stopped.",
                                   "Onboarding privacy: what the app reads"};
const LocalizedString kNeverDetail{
    "onboarding.privacy.neverDetail",
    "No screenshots, no screen recording, no keystrokes, no page or document contents "
    "— only names, titles, and addresses.",
    "Onboarding privacy: what the app never reads"};
const LocalizedString kSkipsDetail{
    "onboarding.privacy.skipsDetail",
    "Apps you add under Privacy are not recorded or counted from the moment you add "
    "them. Earlier history stays put.",
    "Onboarding privacy screen: what the app skips"};

}  // namespace

std::vector<OnboardingParagraph> onboardingBody(OnboardingScreen screen, HistoryShortcutReach reach) {
  switch (screen) {
    case OnboardingScreen::welcome:
      return {{P::Kind::plain, &kWelcome1}, {P::Kind::plain, &kWelcome2}};
    case OnboardingScreen::privacy:
      return {{P::Kind::plain, &kPrivacy}};
    case OnboardingScreen::permission:
      return {{P::Kind::plain, &kPermission}};
    case OnboardingScreen::calendar:
      return {{P::Kind::plain, &kCalendar1}, {P::Kind::plain, &kCalendar2}};
    case OnboardingScreen::todayPanel:
      return {{P::Kind::plain, &kTodayIntro}, {P::Kind::leadIn, &kTodayRest, &kTodayLead}};
    case OnboardingScreen::day:
      return {{P::Kind::plain, &kDay},
              {P::Kind::historyShortcut, &onboarding_text::openHistoryWith, nullptr,
               reach == HistoryShortcutReach::wholeDesktop ? nullptr : &onboarding_text::inOrluneWindows}};
    case OnboardingScreen::streams:
      return {{P::Kind::plain, &kStreams}};
    case OnboardingScreen::insights:
      return {{P::Kind::plain, &kInsights1}, {P::Kind::plain, &kInsights2}};
    case OnboardingScreen::plan:
      return {{P::Kind::plain, &kPlan1}, {P::Kind::plain, &kPlan2}};
    case OnboardingScreen::you:
      return {{P::Kind::plain, &kYou1}, {P::Kind::plain, &kYou2}};
    case OnboardingScreen::startup:
      return {{P::Kind::plain, &kStartup}};
    case OnboardingScreen::done:
      return {{P::Kind::doneClosing, nullptr}, {P::Kind::plain, &kDone2}};
  }
  return {};
}

std::vector<OnboardingRow> onboardingTourRows() {
  return {
      {IconGlyph::clock, &kTodayPanelRow, &kTourToday},
      {IconGlyph::calendarRange, &onboardingEyebrow(OnboardingScreen::day), &kTourDay},
      {IconGlyph::layers, &onboardingEyebrow(OnboardingScreen::streams), &kTourStreams},
      {IconGlyph::chartLine, &onboardingEyebrow(OnboardingScreen::insights), &kTourInsights},
      {IconGlyph::calendar, &onboardingEyebrow(OnboardingScreen::plan), &kTourPlan},
      {IconGlyph::userRound, &onboardingEyebrow(OnboardingScreen::you),
       &onboardingHeadline(OnboardingScreen::you)},
  };
}

std::vector<OnboardingRow> onboardingDoneRows(HistoryShortcutReach reach) {
  return {{IconGlyph::clock, &kTodayPanelRow, &kDoneToday},
          {IconGlyph::calendarRange, &kHistoryRow,
           reach == HistoryShortcutReach::wholeDesktop ? &kDoneHistory : &kDoneHistoryInWindows}};
}

std::vector<OnboardingRow> onboardingPrivacyRows() {
  return {{IconGlyph::clock, &onboardingEyebrow(OnboardingScreen::privacy), &kReadsDetail},
          {IconGlyph::crosshair, &kNeverTitle, &kNeverDetail},
          {IconGlyph::bellOff, &kSkipsTitle, &kSkipsDetail}};
}

const LocalizedString& onboardingDoneClosing(bool recordingReady) {
  return recordingReady ? kDoneRecording : kDoneNotRecording;
}

std::vector<std::string_view> onboardingHistoryKeycaps() { return {"Ctrl", "Shift", "H"}; }

}  // namespace orlune
