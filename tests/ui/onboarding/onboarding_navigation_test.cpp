#include "ui/onboarding/onboarding_navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/onboarding/onboarding_screen.h"
#include "ui/onboarding/onboarding_texts.h"

namespace orlune {
namespace {

using S = OnboardingScreen;
using B = OnboardingPrimaryButton;
using R = RecordingController::State;
using C = OnboardingCalendarState;

TEST(OnboardingScreenTable, ScreensEyebrowsPicturesAndFooterRules) {
  struct Row {
    S screen;
    const char* eyebrow;
    const char* headline;
    std::optional<OnboardingPicture> picture;
    bool back;
    bool skip;
  };
  const Row rows[] = {
      {S::welcome, "Welcome", "See where your time goes.", std::nullopt, false, false},
      {S::privacy, "What it reads", "All local. Never your screen.", std::nullopt, true, false},
      {S::permission, "One permission", "Turn on activity recording.", std::nullopt, true, false},
      {S::calendar, "Optional", "Add your calendar?", std::nullopt, true, true},
      {S::todayPanel, "In the tray", "Today, at a glance.", OnboardingPicture::todayPanel, true, true},
      {S::day, "Your days", "Every day, as it happened.", OnboardingPicture::day, true, true},
      {S::streams, "Streams", "Work that runs across days.", OnboardingPicture::streams, true, true},
      {S::insights, "Insights", "Where the time went.", OnboardingPicture::insights, true, true},
      {S::plan, "Plan", "Room to focus, next week.", OnboardingPicture::plan, true, true},
      {S::you, "You", "How you work, in plain words.", OnboardingPicture::you, true, true},
      {S::startup, "One last choice", "Start automatically?", std::nullopt, true, true},
      {S::done, "Ready", "That's everything.", std::nullopt, true, false},
  };
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kOnboardingScreenCount));
  for (int i = 0; i < kOnboardingScreenCount; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.eyebrow);
    EXPECT_EQ(onboardingScreen(i), row.screen);
    EXPECT_EQ(onboardingEyebrow(row.screen).englishDefault, row.eyebrow);
    EXPECT_EQ(onboardingHeadline(row.screen).englishDefault, row.headline);
    EXPECT_EQ(onboardingScreenPicture(row.screen), row.picture);
    EXPECT_EQ(onboardingShowsBack(i), row.back);
    EXPECT_EQ(onboardingShowsSkip(i), row.skip);
  }
  EXPECT_FALSE(onboardingScreen(-1));
  EXPECT_FALSE(onboardingScreen(12));
}

TEST(OnboardingScreenTable, EyebrowsUpperCaseWithoutTheUsersLocale) {
  EXPECT_EQ(onboardingUppercased("You"), "YOU");
  EXPECT_EQ(onboardingUppercased("In the tray"), "IN THE TRAY");
  EXPECT_EQ(onboardingUppercased("istanbul"), "ISTANBUL");  // never the dotted capital I
  EXPECT_EQ(onboardingUppercased("straße"), "STRASSE");
}

TEST(OnboardingPictures, RawValuesAndAssetNames) {
  const char* raws[] = {"today-panel", "day", "streams", "insights", "plan", "you"};
  for (std::size_t i = 0; i < kOnboardingPictures.size(); ++i) {
    EXPECT_EQ(rawValue(kOnboardingPictures[i]), raws[i]);
    EXPECT_EQ(onboardingPictureFromRaw(raws[i]), kOnboardingPictures[i]);
  }
  EXPECT_FALSE(onboardingPictureFromRaw("Today-Panel"));
  EXPECT_FALSE(onboardingPictureFromRaw(""));
  EXPECT_EQ(onboardingPictureAssetName(OnboardingPicture::todayPanel, false), "onboarding-today-panel-light");
  EXPECT_EQ(onboardingPictureAssetName(OnboardingPicture::you, true), "onboarding-you-dark");
}

TEST(OnboardingFooter, PrimaryButtonByScreenRecordingAndCalendar) {
  struct Row {
    S screen;
    bool recordingReady;
    C calendar;
    B expected;
  };
  const Row rows[] = {
      {S::welcome, false, C::beforeChoosing, B::continueButton},
      {S::permission, false, C::granted, B::notNow},
      {S::permission, true, C::beforeChoosing, B::continueButton},
      {S::calendar, false, C::beforeChoosing, B::notNow},
      {S::calendar, false, C::waiting, B::continueButton},
      {S::calendar, false, C::refused, B::continueButton},
      {S::calendar, true, C::granted, B::continueButton},
      {S::startup, false, C::beforeChoosing, B::continueButton},
      {S::done, false, C::beforeChoosing, B::done},
      {S::done, true, C::granted, B::done},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(onboardingPrimaryButton(row.screen, row.recordingReady, row.calendar), row.expected)
        << rawValue(row.screen) << " " << row.recordingReady << " " << static_cast<int>(row.calendar);
  }
}

TEST(OnboardingFooter, RecordingReadyOnlyWhileRecordingOrPaused) {
  EXPECT_FALSE(onboardingRecordingReady(std::nullopt));
  for (R state : {R::needsConsent, R::checkingPermission, R::needsPermission, R::awaitingPermission}) {
    EXPECT_FALSE(onboardingRecordingReady(state));
  }
  EXPECT_TRUE(onboardingRecordingReady(R::recording));
  EXPECT_TRUE(onboardingRecordingReady(R::paused));
}

TEST(OnboardingFooter, StepsClampAtBothEnds) {
  const std::pair<int, int> next[] = {{0, 1}, {5, 6}, {10, 11}, {11, 11}};
  for (auto [from, to] : next) EXPECT_EQ(onboardingNextStep(from), to);
  const std::pair<int, int> previous[] = {{0, 0}, {1, 0}, {11, 10}};
  for (auto [from, to] : previous) EXPECT_EQ(onboardingPreviousStep(from), to);
}

TEST(OnboardingProgress, DotsOnTheDayScreen) {
  const auto dots = onboardingProgressDots(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dots[i], (OnboardingProgressDot{true, 0.4, 6, 6})) << i;
  EXPECT_EQ(dots[5], (OnboardingProgressDot{true, 1.0, 20, 6}));
  for (int i = 6; i < 12; ++i) EXPECT_EQ(dots[i], (OnboardingProgressDot{false, 1.0, 6, 6})) << i;
  Localizer localizer;
  EXPECT_EQ(onboardingProgressLabel(localizer, 5), "Step 6 of 12");
  EXPECT_EQ(onboardingProgressLabel(localizer, 0), "Step 1 of 12");
}

TEST(OnboardingTexts, RowsShareTheEyebrowEntries) {
  const auto tour = onboardingTourRows();
  ASSERT_EQ(tour.size(), 6u);
  EXPECT_EQ(tour[0].title->englishDefault, "Today panel");
  EXPECT_EQ(tour[1].title, &onboardingEyebrow(S::day));
  EXPECT_EQ(tour[5].title, &onboardingEyebrow(S::you));
  EXPECT_EQ(tour[5].detail, &onboardingHeadline(S::you));
  const auto done = onboardingDoneRows(HistoryShortcutReach::wholeDesktop);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].title, tour[0].title);
  const auto privacy = onboardingPrivacyRows();
  ASSERT_EQ(privacy.size(), 3u);
  EXPECT_EQ(privacy[0].title, &onboardingEyebrow(S::privacy));
  EXPECT_EQ(onboardingHistoryKeycaps(), (std::vector<std::string_view>{"Ctrl", "Shift", "H"}));
  EXPECT_EQ(onboardingDoneClosing(true).englishDefault.substr(0, 42),
            "Select Done to finish. Orlune is recording");
  EXPECT_NE(onboardingDoneClosing(false).englishDefault.find("not recording yet"), std::string_view::npos);
}

// What the day screen's shortcut line reads: its text, the keycaps, and
// the line under them.
std::string historyShortcutLine(HistoryShortcutReach reach) {
  for (const auto& paragraph : onboardingBody(S::day, reach)) {
    if (paragraph.kind != OnboardingParagraph::Kind::historyShortcut) continue;
    std::string line(paragraph.text->englishDefault);
    for (std::string_view cap : onboardingHistoryKeycaps()) line += " [" + std::string(cap) + "]";
    if (paragraph.after != nullptr) line += " / " + std::string(paragraph.after->englishDefault);
    return line;
  }
  return {};
}

// The day screen's keycaps and the last step say where Ctrl+Shift+H opens
// History, by session: from anywhere in an X11 session where the app took
// the keys, and in a Wayland session whose desktop portal took the shortcut
// (KDE's); in any other Wayland session (GNOME 43, wlroots: XWayland's grab
// reaches no Wayland client, even where a grab on XWayland's root
// succeeds) and where another X11 program holds the keys, in Orlune's
// windows. The last step
// gives the mouse's way first, as it stands, then the keyboard's, whose
// keys are the ones the keycaps show; the Today panel's row is the same in
// every session.
TEST(OnboardingTexts, TheShortcutTextsSayWhereTheKeysWorkInEachSession) {
  std::string keys;
  for (std::string_view cap : onboardingHistoryKeycaps())
    keys += (keys.empty() ? "" : "+") + std::string(cap);
  EXPECT_EQ(keys, "Ctrl+Shift+H");
  const std::string everywhere = "With the keyboard, press " + keys + ".";
  const std::string inWindows =
      "With the keyboard, open the tray icon's menu in your desktop's panel, or press " + keys +
      " in Orlune's windows.";
  const struct {
    const char* session;
    bool wayland;
    bool grabbed;
    bool portal;
    HistoryShortcutReach reach;
    std::string dayLine;
    std::string historyKeyboard;
  } cases[] = {
      {"X11, keys taken", false, true, false, HistoryShortcutReach::wholeDesktop,
       "Open History with [Ctrl] [Shift] [H]", everywhere},
      {"X11, keys held by another program", false, false, false, HistoryShortcutReach::orluneWindows,
       "Open History with [Ctrl] [Shift] [H] / On this desktop, the keys work in Orlune's windows.",
       inWindows},
      {"GNOME on Wayland, grab on XWayland's root", true, true, false, HistoryShortcutReach::orluneWindows,
       "Open History with [Ctrl] [Shift] [H] / On this desktop, the keys work in Orlune's windows.",
       inWindows},
      {"wlroots on Wayland, no grab", true, false, false, HistoryShortcutReach::orluneWindows,
       "Open History with [Ctrl] [Shift] [H] / On this desktop, the keys work in Orlune's windows.",
       inWindows},
      {"KDE on Wayland, taken by the portal, grab on XWayland's root", true, true, true,
       HistoryShortcutReach::wholeDesktop, "Open History with [Ctrl] [Shift] [H]", everywhere},
      {"KDE on Wayland, taken by the portal, no grab", true, false, true, HistoryShortcutReach::wholeDesktop,
       "Open History with [Ctrl] [Shift] [H]", everywhere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.session);
    const HistoryShortcutReach reach = historyShortcutReach(c.wayland, c.grabbed, c.portal);
    EXPECT_EQ(reach, c.reach);
    EXPECT_EQ(historyShortcutLine(reach), c.dayLine);
    const auto rows = onboardingDoneRows(reach);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].detail->englishDefault,
              "Click the tray icon. With the keyboard, move to it in your desktop's panel and open it.");
    EXPECT_EQ(rows[1].detail->englishDefault,
              "Right-click the tray icon and choose Open History. " + c.historyKeyboard);
  }
  // Each wording has its own localisation key.
  EXPECT_NE(onboardingDoneRows(HistoryShortcutReach::wholeDesktop)[1].detail->key,
            onboardingDoneRows(HistoryShortcutReach::orluneWindows)[1].detail->key);
}

TEST(OnboardingTexts, NoScreenNamesTheMac) {
  std::vector<const LocalizedString*> all;
  for (int i = 0; i < kOnboardingScreenCount; ++i) {
    const S screen = *onboardingScreen(i);
    all.push_back(&onboardingEyebrow(screen));
    all.push_back(&onboardingHeadline(screen));
    for (const HistoryShortcutReach reach :
         {HistoryShortcutReach::wholeDesktop, HistoryShortcutReach::orluneWindows}) {
      for (const auto& paragraph : onboardingBody(screen, reach)) {
        if (paragraph.text) all.push_back(paragraph.text);
        if (paragraph.lead) all.push_back(paragraph.lead);
        if (paragraph.after) all.push_back(paragraph.after);
      }
    }
  }
  for (auto rows : {onboardingTourRows(), onboardingDoneRows(HistoryShortcutReach::wholeDesktop),
                    onboardingDoneRows(HistoryShortcutReach::orluneWindows), onboardingPrivacyRows()}) {
    for (const auto& row : rows) all.push_back(row.detail);
  }
  all.push_back(&onboardingDoneClosing(true));
  all.push_back(&onboardingDoneClosing(false));
  for (const LocalizedString* text : all) {
    for (std::string_view mac : {"Mac", "menu bar", "Dock", "System Settings", "Login Items", "⌘"}) {
      EXPECT_EQ(text->englishDefault.find(mac), std::string_view::npos) << text->englishDefault;
    }
  }
}

}  // namespace
}  // namespace orlune
