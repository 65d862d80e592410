// The first run's widgets over fake services: the splash, the keyboard walk
// through all twelve screens, the cards following the recording state and
// the calendar permission, the switches, and every screen grabbed in light
// and dark at the onboarding window's size (into ORLUNE_GRAB_DIR when set).
#include "ui/onboarding/views/onboarding_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "testing/contrast_check.h"
#include "testing/focus_ring_check.h"
#include "testing/qt_test_application.h"
#include "testing/tree_paths/tree_paths.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/onboarding/views/onboarding_parts.h"
#include "ui/onboarding/views/onboarding_picture_view.h"
#include "ui/onboarding/views/onboarding_splash_logo.h"
#include "ui/shell/history_window_rules.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using R = RecordingController::State;
using P = CalendarPermissionState;

struct OnboardingRig {
  OnboardingRig() { testing::qtTestApplication(); }

  OnboardingServices services() {
    OnboardingServices s;
    s.recordingState = [this] { return recording; };
    s.setRecordingOn = [this] {
      ++setRecordingOnCalls;
      recording = R::awaitingPermission;
    };
    s.recheckPermission = [this] { ++rechecks; };
    s.openAccessibilitySettings = [this] { ++accessibilityOpens; };
    s.loginStatus = [this] { return login; };
    s.setStartAtLogin = [this](bool on, std::function<void(std::optional<LoginItemStatus>)> done) {
      login = on ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
      done(login);
    };
    s.loadChoices = [](std::function<void(bool, bool)> done) { done(false, false); };
    s.storeUsageData = [this](bool on, std::function<void(bool)> done) {
      storedUsage = on;
      done(true);
    };
    s.usageCountsAvailable = usageCounts;
    s.historyShortcutReach = historyReach;
    s.turnOnCalendar = [this] { ++calendarTurnOns; };
    s.readCalendarStoredOn = [](std::function<void(bool)> done) { done(true); };
    s.startCalendar = [] {};
    s.calendarPermission = [this] { return permission; };
    s.refreshCalendarPermission = [] {};
    s.openCalendarSettings = [this] { ++chooserOpens; };
    s.observe = [this](std::function<void()> changed) {
      observers.push_back(std::move(changed));
      return std::function<void()>([this] { observers.clear(); });
    };
    return s;
  }

  bool usageCounts = true;
  HistoryShortcutReach historyReach = HistoryShortcutReach::wholeDesktop;

  std::unique_ptr<OnboardingView> make(bool dark = false) {
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    OnboardingView::Options options;
    options.splashMs = 60'000;  // the tests end the splash themselves
    auto view = std::make_unique<OnboardingView>(
        theme, localizer, services(), [this] { ++finishes; }, options);
    view->resize(kHistoryWindowOnboardingContentSize.width, kHistoryWindowOnboardingContentSize.height);
    return view;
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  R recording = R::needsConsent;
  LoginItemStatus login = LoginItemStatus::notRegistered;
  P permission = P::notDetermined;
  std::optional<bool> storedUsage;
  int setRecordingOnCalls = 0;
  int rechecks = 0;
  int accessibilityOpens = 0;
  int calendarTurnOns = 0;
  int chooserOpens = 0;
  int finishes = 0;
  std::vector<std::function<void()>> observers;

  // The recording controller or the permission monitor publishing a change.
  void notify() {
    const auto now = observers;
    for (const auto& observer : now) observer();
  }
};

QString cardTitle(OnboardingView& view) {
  auto* title = view.screenPage()->findChild<ClampedText*>(QStringLiteral("cardTitle"));
  return title ? title->text() : QString();
}

QString headline(OnboardingView& view) {
  auto* text = view.screenPage()->findChild<ClampedText*>(QStringLiteral("headline"));
  return text ? text->text() : QString();
}

void pressReturn(QWidget* target) { QTest::keyClick(target, Qt::Key_Return); }

// The app's icon as shipped.
QByteArray iconSvg() {
  QFile file(QString::fromStdString(testing::sourceTreePath("data/icons/app.orlune.Orlune.svg")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int channelDistance(QRgb a, QRgb b) {
  return std::max(
      {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Opaque pixels within a few steps of `colour`.
int pixelsNear(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 255 && channelDistance(pixel, colour.rgb()) <= 6) ++count;
    }
  return count;
}

// The splash's logo is drawn away from the main thread: the splash shows
// at once with the logo's white box, the frames arrive and play, and the
// end of the splash stops them on the whole icon.
TEST(OnboardingViewTest, TheSplashLogoShowsWhenItsFramesAreDrawnAndStopsWithTheSplash) {
  OnboardingRig rig;
  auto view = rig.make();
  auto* logo = view->findChild<OnboardingSplashLogo*>(QStringLiteral("splashLogo"));
  ASSERT_NE(logo, nullptr);
  view->show();
  EXPECT_TRUE(view->showingSplash());
  ASSERT_TRUE(QTest::qWaitFor([logo] { return logo->framesReady(); }));
  EXPECT_TRUE(logo->playing());
  EXPECT_FALSE(logo->pixmap().isNull());
  EXPECT_LE(logo->pixmap().deviceIndependentSize().width(), 400);
  EXPECT_LE(logo->pixmap().deviceIndependentSize().height(), 237);
  view->endSplash();
  rig.settle();
  EXPECT_FALSE(logo->playing());
  EXPECT_FALSE(logo->pixmap().isNull());

  // Not a picture: no frames, and the box stays empty.
  EXPECT_TRUE(OnboardingSplashLogo::drawFrames(QByteArray("not a picture"), QSize(400, 237), 1).empty());
  // A logo dropped while its frames are drawn takes nothing when they arrive.
  auto dropped = std::make_unique<OnboardingSplashLogo>(iconSvg(), QSize(400, 237), 1);
  dropped.reset();
  rig.settle();
}

// The splash's logo is the app's own icon at the splash's size, on white
// in light and dark alike: once the sweep is over, the grab of the splash's
// box is the shipped SVG drawn on its own at 237 × 237 in the middle of the
// 400 × 237 box, with the ring's colours and the clock's hand (a flat disc
// has one colour). The sweep starts without the ring's arcs.
TEST(OnboardingViewTest, TheSplashLogoIsTheAppsIconOnWhiteInLightAndDark) {
  const QByteArray svg = iconSvg();
  ASSERT_FALSE(svg.isEmpty());
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    OnboardingRig rig;
    auto view = rig.make(dark);
    view->show();
    auto* logo = view->findChild<OnboardingSplashLogo*>(QStringLiteral("splashLogo"));
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([logo] { return logo->framesReady(); }));
    logo->stop();
    const QImage grabbed = logo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = grabbed.devicePixelRatio();
    ASSERT_EQ(grabbed.size(), QSize(400, 237) * ratio);

    QImage expected(grabbed.size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::white);
    {
      QImage icon(QSize(237, 237) * ratio, QImage::Format_ARGB32_Premultiplied);
      icon.setDevicePixelRatio(ratio);
      icon.fill(Qt::transparent);
      QPainter iconPainter(&icon);
      QSvgRenderer(svg).render(&iconPainter, QRectF(0, 0, 237, 237));
      iconPainter.end();
      QPainter painter(&expected);
      painter.drawImage(
          QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(237, 237), QRect(0, 0, 400, 237)),
          icon);
    }
    int differing = 0;
    for (int y = 0; y < grabbed.height(); ++y)
      for (int x = 0; x < grabbed.width(); ++x)
        if (channelDistance(grabbed.pixel(x, y), expected.pixel(x, y)) > 24) ++differing;
    EXPECT_LT(differing, grabbed.width() * grabbed.height() / 200);

    // The corners are white; the arcs, the tile and the hand are there.
    EXPECT_EQ(QColor(grabbed.pixel(2, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(grabbed.pixel(grabbed.width() - 3, grabbed.height() - 3)), QColor(Qt::white));
    for (const char* colour : {"#ff9682", "#f0c85a", "#a0d778", "#ffb478", "#0b4f8c", "#065ba3"}) {
      SCOPED_TRACE(colour);
      EXPECT_GT(pixelsNear(grabbed, QColor(QLatin1String(colour))), 100 * ratio * ratio);
    }
  }

  const auto frames = OnboardingSplashLogo::drawFrames(svg, QSize(400, 237), 1);
  ASSERT_GT(frames.size(), 10u);
  EXPECT_EQ(frames.front().image.size(), QSize(237, 237));
  EXPECT_EQ(pixelsNear(frames.front().image, QColor(0xff, 0x96, 0x82)), 0);
  EXPECT_EQ(pixelsNear(frames.front().image, QColor(0xa0, 0xd7, 0x78)), 0);
  EXPECT_GT(pixelsNear(frames.back().image, QColor(0xa0, 0xd7, 0x78)), 100);
}

TEST(OnboardingViewTest, SplashThenTheKeyboardAloneWalksAllTwelveScreens) {
  OnboardingRig rig;
  rig.recording = R::recording;  // Continue on the permission screen
  rig.permission = P::granted;
  auto view = rig.make();
  view->show();
  QApplication::setActiveWindow(view.get());
  rig.settle();
  EXPECT_TRUE(view->showingSplash());
  view->endSplash();
  rig.settle();
  EXPECT_EQ(headline(*view), QStringLiteral("See where your time goes."));
  EXPECT_FALSE(view->backButton().isVisible());
  EXPECT_FALSE(view->skipButton().isVisible());
  EXPECT_TRUE(view->primaryButton().hasFocus());
  for (int step = 0; step < kOnboardingLastStep; ++step) {
    EXPECT_EQ(view->flow().step(), step);
    EXPECT_EQ(view->skipButton().isVisible(), step >= 3 && step <= 10) << step;
    // Calendar is still to be chosen there: "Not now" has no Return of its
    // own, so it is reached by Tab like any other button.
    if (view->flow().primaryButton() == OnboardingPrimaryButton::notNow) {
      view->primaryButton().setFocus(Qt::TabFocusReason);
      pressReturn(&view->primaryButton());
    } else {
      pressReturn(QApplication::focusWidget() ? QApplication::focusWidget() : view.get());
    }
    rig.settle();
  }
  EXPECT_EQ(view->flow().screen(), OnboardingScreen::done);
  EXPECT_EQ(view->primaryButton().text(), QStringLiteral("Done"));
  // Back by Tab and Return, then forward again, then Done.
  view->backButton().setFocus(Qt::TabFocusReason);
  pressReturn(&view->backButton());
  rig.settle();
  EXPECT_EQ(view->flow().screen(), OnboardingScreen::startup);
  view->primaryButton().setFocus(Qt::TabFocusReason);
  pressReturn(&view->primaryButton());
  pressReturn(&view->primaryButton());
  rig.settle();
  EXPECT_EQ(rig.finishes, 1);
}

TEST(OnboardingViewTest, EscapeAndSkipTheRestFinishOnlyWhereOffered) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  view->endSplash();
  rig.settle();
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(rig.finishes, 0);
  view->flow().advance();
  view->flow().advance();
  view->flow().advance();  // calendar
  rig.settle();
  view->skipButton().setFocus(Qt::TabFocusReason);
  pressReturn(&view->skipButton());
  EXPECT_EQ(rig.finishes, 1);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(rig.finishes, 2);
}

TEST(OnboardingViewTest, PermissionCardFollowsTheController) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  view->endSplash();
  view->flow().advance();
  view->flow().advance();
  rig.settle();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Nothing is recorded yet"));
  EXPECT_EQ(view->primaryButton().text(), QStringLiteral("Not now"));
  auto* enable = view->screenPage()->findChild<OnboardingButton*>(QStringLiteral("cardAction0"));
  ASSERT_NE(enable, nullptr);
  enable->setFocus(Qt::TabFocusReason);
  pressReturn(enable);
  rig.settle();
  EXPECT_EQ(rig.setRecordingOnCalls, 1);
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Assistive technologies are off"));
  view->screenPage()->findChild<OnboardingButton*>(QStringLiteral("cardAction1"))->click();
  view->screenPage()->findChild<OnboardingButton*>(QStringLiteral("cardAction2"))->click();
  EXPECT_EQ(rig.accessibilityOpens, 1);
  EXPECT_EQ(rig.rechecks, 1);
  rig.recording = R::checkingPermission;
  view->refresh();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Checking…"));
  rig.recording = R::paused;
  view->refresh();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Recording is on"));
  EXPECT_EQ(view->primaryButton().text(), QStringLiteral("Continue"));
}

// No event loop runs between a published change and the check: the cards
// follow the controller and the permission monitor as they change.
TEST(OnboardingViewTest, PublishedChangesRedrawTheCardsWithoutATimer) {
  OnboardingRig rig;
  rig.permission = P::denied;
  auto view = rig.make();
  view->show();
  view->endSplash();
  while (view->flow().screen() != OnboardingScreen::permission) view->flow().advance();
  rig.settle();
  ASSERT_EQ(rig.observers.size(), 1U);
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Nothing is recorded yet"));
  rig.recording = R::recording;
  rig.notify();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Recording is on"));
  EXPECT_EQ(view->primaryButton().text(), QStringLiteral("Continue"));

  while (view->flow().screen() != OnboardingScreen::calendar) view->flow().advance();
  rig.settle();
  view->screenPage()->findChild<OnboardingButton*>(QStringLiteral("cardAction3"))->click();
  EXPECT_EQ(rig.chooserOpens, 1);  // no readable folder yet: the chooser opens
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Your calendars can't be read"));
  auto* choose = view->screenPage()->findChild<OnboardingButton*>(QStringLiteral("cardAction5"));
  ASSERT_NE(choose, nullptr);
  EXPECT_TRUE(choose->isEnabled());
  choose->click();
  EXPECT_EQ(rig.chooserOpens, 2);
  rig.permission = P::granted;  // a folder was chosen and read
  rig.notify();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Calendar is on"));
  view.reset();
  EXPECT_TRUE(rig.observers.empty());
}

// The end of the splash and each step change fade in, unless the desktop
// asks for less motion or the view may not animate.
TEST(OnboardingViewTest, StepChangesFadeInExceptUnderReducedMotion) {
  struct Case {
    bool reduceMotion;
    bool playsAnimations;
    bool fades;
  };
  const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.reduceMotion << c.playsAnimations);
    OnboardingRig rig;
    DesktopAppearance desktop = rig.theme.desktop();
    desktop.reduceMotion = c.reduceMotion;
    rig.theme.setDesktopAppearance(desktop);
    OnboardingView::Options options;
    options.splashMs = 60'000;
    options.playsAnimations = c.playsAnimations;
    OnboardingView view(
        rig.theme, rig.localizer, rig.services(), [] {}, options);
    view.show();
    view.endSplash();
    EXPECT_EQ(view.transitionRunning(), c.fades);
    const QWidget* first = view.screenPage();
    view.flow().advance();
    EXPECT_EQ(view.transitionRunning(), c.fades);
    EXPECT_NE(view.screenPage(), first);
    EXPECT_EQ(view.screenPage()->graphicsEffect() != nullptr, c.fades);
    // A change on the same screen redraws it without a new fade.
    view.flow().back();
    view.flow().advance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.transitionRunning(); }));
    EXPECT_EQ(view.screenPage()->graphicsEffect(), nullptr);  // opaque once it ends
    rig.recording = R::recording;
    rig.notify();
    EXPECT_FALSE(view.transitionRunning());
  }
}

// A build without an analytics key: the privacy screen's switch is off and
// disabled, whatever was stored, and its row says why.
TEST(OnboardingViewTest, WithoutUsageCountsThePrivacySwitchIsOffAndSaysWhy) {
  OnboardingRig rig;
  rig.usageCounts = false;
  auto view = rig.make();
  view->show();
  view->endSplash();
  view->flow().advance();
  rig.settle();
  auto* usage = view->screenPage()->findChild<OnboardingSwitch*>(QStringLiteral("usageDataSwitch"));
  ASSERT_NE(usage, nullptr);
  EXPECT_FALSE(usage->isEnabled());
  EXPECT_FALSE(usage->isChecked());
  usage->click();
  rig.settle();
  EXPECT_FALSE(rig.storedUsage.has_value());
  QStringList texts;
  for (const ClampedText* label : view->screenPage()->findChildren<ClampedText*>()) texts << label->text();
  EXPECT_TRUE(
      texts.contains(QStringLiteral("This build of Orlune has no analytics service, so it counts and "
                                    "sends no usage data and this switch stays off.")))
      << texts.join(QStringLiteral(" | ")).toStdString();
}

// The day screen's keycaps and the done screen's History row say where the
// keys work: under the keycaps a line saying they work in Orlune's windows
// where only the app's windows hear them, nothing where the whole desktop does (into
// ORLUNE_GRAB_DIR as onboarding-shortcut-<reach>-<screen>.png when set).
TEST(OnboardingViewTest, TheDayAndDoneScreensSayWhereOpenHistorysKeysWork) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  for (const auto reach : {HistoryShortcutReach::wholeDesktop, HistoryShortcutReach::orluneWindows}) {
    const bool windows = reach == HistoryShortcutReach::orluneWindows;
    SCOPED_TRACE(windows ? "Orlune's windows" : "whole desktop");
    OnboardingRig rig;
    rig.recording = R::recording;
    rig.historyReach = reach;
    auto view = rig.make();
    view->show();
    view->endSplash();
    const struct {
      int step;
      const char* name;
      QString shown;
      QString absent;
    } screens[] = {
        {5, "day",
         windows ? QStringLiteral("On this desktop, the keys work in Orlune's windows.")
                 : QStringLiteral("Open History with"),
         windows ? QString() : QStringLiteral("in Orlune's windows")},
        {11, "done",
         windows
             ? QStringLiteral(
                   "Right-click the tray icon and choose Open History. With the keyboard, open the "
                   "tray icon's menu in your desktop's panel, or press Ctrl+Shift+H in Orlune's "
                   "windows.")
             : QStringLiteral("Right-click the tray icon and choose Open History. With the keyboard, press "
                              "Ctrl+Shift+H."),
         windows ? QStringLiteral("With the keyboard, press Ctrl+Shift+H.")
                 : QStringLiteral("in Orlune's windows")},
    };
    for (const auto& screen : screens) {
      SCOPED_TRACE(screen.name);
      while (view->flow().step() < screen.step) view->flow().advance();
      view->refresh();
      rig.settle();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !view->transitionRunning(); }));
      QStringList texts;
      for (const ClampedText* label : view->screenPage()->findChildren<ClampedText*>())
        texts << label->text();
      EXPECT_TRUE(texts.contains(screen.shown)) << texts.join(QStringLiteral(" | ")).toStdString();
      if (!screen.absent.isEmpty()) {
        for (const QString& t : texts) EXPECT_FALSE(t.contains(screen.absent)) << t.toStdString();
      }
      if (folder != nullptr && *folder != '\0') {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        view->grab().toImage().save(
            QDir(QString::fromLocal8Bit(folder))
                .filePath(QStringLiteral("onboarding-shortcut-%1-%2.png")
                              .arg(windows ? QStringLiteral("windows") : QStringLiteral("desktop"),
                                   QLatin1String(screen.name))));
      }
    }
  }
}

TEST(OnboardingViewTest, CalendarCardAndSwitches) {
  OnboardingRig rig;
  rig.permission = P::denied;
  auto view = rig.make();
  view->show();
  view->endSplash();
  view->flow().advance();
  rig.settle();
  auto* usage = view->screenPage()->findChild<OnboardingSwitch*>(QStringLiteral("usageDataSwitch"));
  ASSERT_NE(usage, nullptr);
  EXPECT_FALSE(usage->isChecked());  // nothing stored: off until the user opts in
  usage->setFocus(Qt::TabFocusReason);
  QTest::keyClick(usage, Qt::Key_Space);
  rig.settle();
  EXPECT_EQ(rig.storedUsage, true);
  EXPECT_TRUE(view->flow().usageDataOn());

  view->flow().advance();
  view->flow().advance();
  rig.settle();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Calendar is off"));
  view->screenPage()->findChild<OnboardingButton*>(QStringLiteral("cardAction3"))->click();
  rig.settle();
  EXPECT_EQ(rig.calendarTurnOns, 1);
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Your calendars can't be read"));
  rig.permission = P::granted;
  view->refresh();
  EXPECT_EQ(cardTitle(*view), QStringLiteral("Calendar is on"));

  while (view->flow().screen() != OnboardingScreen::startup) view->flow().advance();
  rig.settle();
  auto* login = view->screenPage()->findChild<OnboardingSwitch*>(QStringLiteral("startAtLoginSwitch"));
  ASSERT_NE(login, nullptr);
  EXPECT_FALSE(login->isChecked());  // never registered without asking
  login->click();
  rig.settle();
  EXPECT_EQ(rig.login, LoginItemStatus::enabled);
  auto* line = view->screenPage()->findChild<ClampedText*>(QStringLiteral("loginStatusLine"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), QStringLiteral("Orlune opens quietly in the tray when you log in."));
}

TEST(OnboardingViewTest, SwitchesToggledThroughAccessibilitySave) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  view->endSplash();
  view->flow().advance();
  rig.settle();
  const auto toggleThroughAccessibility = [](QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  };
  auto* usage = view->screenPage()->findChild<OnboardingSwitch*>(QStringLiteral("usageDataSwitch"));
  ASSERT_NE(usage, nullptr);
  toggleThroughAccessibility(usage);
  rig.settle();
  EXPECT_TRUE(usage->isChecked());
  EXPECT_EQ(rig.storedUsage, true);

  while (view->flow().screen() != OnboardingScreen::startup) view->flow().advance();
  rig.settle();
  auto* login = view->screenPage()->findChild<OnboardingSwitch*>(QStringLiteral("startAtLoginSwitch"));
  ASSERT_NE(login, nullptr);
  toggleThroughAccessibility(login);
  rig.settle();
  EXPECT_TRUE(login->isChecked());
  EXPECT_EQ(rig.login, LoginItemStatus::enabled);
}

TEST(OnboardingViewTest, EveryScreenInLightAndDark) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  struct Shot {
    int step;
    R recording;
    P permission;
    bool calendarOn;
    const char* name;
  };
  const Shot shots[] = {
      {0, R::needsConsent, P::notDetermined, false, "01-welcome"},
      {1, R::needsConsent, P::notDetermined, false, "02-privacy"},
      {2, R::needsConsent, P::notDetermined, false, "03-permission-consent"},
      {2, R::checkingPermission, P::notDetermined, false, "03-permission-checking"},
      {2, R::awaitingPermission, P::notDetermined, false, "03-permission-off"},
      {2, R::recording, P::notDetermined, false, "03-permission-on"},
      {3, R::recording, P::notDetermined, false, "04-calendar-before"},
      {3, R::recording, P::notDetermined, true, "04-calendar-waiting"},
      {3, R::recording, P::granted, true, "04-calendar-granted"},
      {3, R::recording, P::denied, true, "04-calendar-refused"},
      {4, R::recording, P::granted, false, "05-today-panel"},
      {5, R::recording, P::granted, false, "06-day"},
      {6, R::recording, P::granted, false, "07-streams"},
      {7, R::recording, P::granted, false, "08-insights"},
      {8, R::recording, P::granted, false, "09-plan"},
      {9, R::recording, P::granted, false, "10-you"},
      {10, R::recording, P::granted, false, "11-startup"},
      {11, R::recording, P::granted, false, "12-done"},
  };
  for (const bool dark : {false, true}) {
    OnboardingRig rig;
    auto view = rig.make(dark);
    view->show();
    rig.settle();
    auto* logo = view->findChild<OnboardingSplashLogo*>(QStringLiteral("splashLogo"));
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([logo] { return logo->framesReady(); }));
    logo->stop();  // the whole icon, as the sweep ends
    if (folder != nullptr && *folder != '\0') {
      QDir().mkpath(QString::fromLocal8Bit(folder));
      view->grab().toImage().save(
          QDir(QString::fromLocal8Bit(folder))
              .filePath(QStringLiteral("onboarding-00-splash-%1.png")
                            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
    view->endSplash();
    for (const Shot& shot : shots) {
      SCOPED_TRACE(shot.name);
      rig.recording = shot.recording;
      rig.permission = shot.permission;
      while (view->flow().step() < shot.step) view->flow().advance();
      if (shot.calendarOn && !view->flow().calendarEnabled()) view->flow().turnOnCalendar();
      view->refresh();
      rig.settle();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !view->transitionRunning(); }));
      // Pictures rest on their last frame for the grab.
      for (auto* picture : view->screenPage()->findChildren<OnboardingPictureView*>()) {
        ASSERT_NE(picture->clip(), nullptr);
        EXPECT_GT(picture->clip()->frameCount(), 1u);
        EXPECT_TRUE(picture->isPlaying());
        EXPECT_EQ(picture->accessibleName(), QStringLiteral("Orlune showing example data."));
        QTest::qWait(1100);
        EXPECT_FALSE(picture->isPlaying());
        EXPECT_EQ(picture->displayedFrame(), picture->clip()->frameCount() - 1);
      }
      const QImage image = view->grab().toImage();
      EXPECT_EQ(image.size(),
                QSize(kHistoryWindowOnboardingContentSize.width, kHistoryWindowOnboardingContentSize.height));
      if (folder != nullptr && *folder != '\0') {
        image.save(QDir(QString::fromLocal8Bit(folder))
                       .filePath(QStringLiteral("onboarding-%1-%2.png")
                                     .arg(QString::fromLatin1(shot.name),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"))));
      }
    }
  }
}

TEST(OnboardingViewTest, DotsAndHeadlineReadAsOneElementAndAHeading) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  view->endSplash();
  for (int i = 0; i < 5; ++i) view->flow().advance();
  rig.settle();
  auto* dots = view->findChild<OnboardingProgressDots*>();
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->accessibleName(), QStringLiteral("Step 6 of 12"));
  QAccessibleInterface* dotsA11y = QAccessible::queryAccessibleInterface(dots);
  ASSERT_NE(dotsA11y, nullptr);
  EXPECT_EQ(dotsA11y->role(), QAccessible::Graphic);
  EXPECT_EQ(dotsA11y->childCount(), 0);
  auto* heading = view->screenPage()->findChild<ClampedText*>(QStringLiteral("headline"));
  QAccessibleInterface* headingA11y = QAccessible::queryAccessibleInterface(heading);
  ASSERT_NE(headingA11y, nullptr);
  EXPECT_EQ(headingA11y->role(), QAccessible::Heading);
  // The eyebrow is its own text, read as written; the heading is not read
  // with it a second time.
  EXPECT_EQ(headingA11y->text(QAccessible::Name), QStringLiteral("Every day, as it happened."));
  auto* eyebrow = view->screenPage()->findChild<ClampedText*>(QStringLiteral("eyebrow"));
  ASSERT_NE(eyebrow, nullptr);
  EXPECT_EQ(eyebrow->text(), QStringLiteral("YOUR DAYS"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(eyebrow)->text(QAccessible::Name),
            QStringLiteral("Your days"));
  // The screen's container names where the reader is.
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view->screenPage());
  EXPECT_EQ(page->role(), QAccessible::Grouping);
  EXPECT_EQ(page->text(QAccessible::Name),
            QStringLiteral("Your days. Every day, as it happened. Step 6 of 12"));
}

QString focusedButtonText() {
  auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  return button ? button->text() : QString();
}

// A user who only presses Return: each screen takes focus to its first
// control, so Return never reaches "Not now"; on the permission screen it
// presses "Enable activity recording", the one button that consents, and
// after that the card's own buttons, never a button that moves on.
TEST(OnboardingViewTest, ReturnAloneNeverDeclinesRecording) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  QApplication::setActiveWindow(view.get());
  view->endSplash();
  rig.settle();
  EXPECT_EQ(focusedButtonText(), QStringLiteral("Continue"));
  EXPECT_EQ(lastScreenReaderAnnouncement(view.get()),
            QStringLiteral("Welcome. See where your time goes. Step 1 of 12"));
  std::vector<QString> pressed;
  std::vector<QString> said;
  for (int i = 0; i < 6; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << i;
    pressed.push_back(focusedButtonText().isEmpty() ? focus->accessibleName() : focusedButtonText());
    pressReturn(focus);
    rig.settle();
    said.push_back(lastScreenReaderAnnouncement(view.get()));
  }
  EXPECT_EQ(view->flow().screen(), OnboardingScreen::permission);
  EXPECT_EQ(rig.setRecordingOnCalls, 1);
  for (const QString& name : pressed) EXPECT_NE(name, QStringLiteral("Not now"));
  EXPECT_EQ(pressed[0], QStringLiteral("Continue"));
  EXPECT_EQ(pressed[2], QStringLiteral("Enable activity recording"));
  // The card that replaced the pressed button is said.
  EXPECT_TRUE(said[2].startsWith(QStringLiteral("Assistive technologies are off"))) << said[2].toStdString();
  // The privacy screen's switch took Return as Continue, not as a flip.
  EXPECT_FALSE(rig.storedUsage.has_value());
}

// "Not now" and Continue are two buttons: when recording becomes ready
// while "Not now" has focus, focus moves to Continue; the focused button's
// text never changes under it.
TEST(OnboardingViewTest, AFocusedButtonNeverChangesItsMeaning) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  QApplication::setActiveWindow(view.get());
  view->endSplash();
  while (view->flow().screen() != OnboardingScreen::permission) view->flow().advance();
  rig.settle();
  OnboardingButton* notNow = &view->primaryButton();
  ASSERT_EQ(notNow->text(), QStringLiteral("Not now"));
  notNow->setFocus(Qt::TabFocusReason);
  rig.recording = R::recording;
  rig.notify();
  rig.settle();
  EXPECT_EQ(notNow->text(), QStringLiteral("Not now"));
  EXPECT_FALSE(notNow->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), &view->primaryButton());
  EXPECT_EQ(focusedButtonText(), QStringLiteral("Continue"));
  // Continue on the screen before Done, then Done: two buttons too.
  while (view->flow().screen() != OnboardingScreen::startup) view->flow().advance();
  rig.settle();
  OnboardingButton* next = &view->primaryButton();
  next->setFocus(Qt::TabFocusReason);
  pressReturn(next);
  rig.settle();
  EXPECT_EQ(next->text(), QStringLiteral("Continue"));
  EXPECT_EQ(focusedButtonText(), QStringLiteral("Done"));
  EXPECT_NE(QApplication::focusWidget(), next);
}

// Back keeps the keyboard on Back; the screen it reaches is announced.
TEST(OnboardingViewTest, BackKeepsFocusAndAnnouncesTheScreen) {
  OnboardingRig rig;
  auto view = rig.make();
  view->show();
  QApplication::setActiveWindow(view.get());
  view->endSplash();
  for (int i = 0; i < 5; ++i) view->flow().advance();
  rig.settle();
  view->backButton().setFocus(Qt::TabFocusReason);
  pressReturn(&view->backButton());
  rig.settle();
  EXPECT_TRUE(view->backButton().hasFocus());
  EXPECT_EQ(lastScreenReaderAnnouncement(view.get()),
            QStringLiteral("In the tray. Today, at a glance. Step 5 of 12"));
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

TEST(OnboardingPictureViewTest, PlaysOnceSwitchesClipWithTheSchemeAndRestsUnderReducedMotion) {
  testing::qtTestApplication();
  QtTheme qt;
  LiveTheme theme{qt};
  theme.setStoredTheme(AppearanceTheme::light);
  OnboardingPictureClip::Cache cache;
  OnboardingPictureView view(theme, cache, OnboardingPicture::day, true, QStringLiteral("label"));
  view.resize(572, 532);
  view.show();
  OnboardingPictureClip* light = view.clip();
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(view.isPlaying());
  EXPECT_EQ(view.displayedFrame(), 0u);
  view.pollFrame();
  EXPECT_LE(light->decodedFrames(), 2u);  // frames decode as they are due, never all at once

  theme.setStoredTheme(AppearanceTheme::dark);
  OnboardingPictureClip* dark = view.clip();
  ASSERT_NE(dark, nullptr);
  EXPECT_NE(dark, light);
  EXPECT_TRUE(view.isPlaying());  // the other clip, from its first frame
  EXPECT_EQ(view.displayedFrame(), 0u);
  theme.setStoredTheme(AppearanceTheme::light);
  EXPECT_EQ(view.clip(), light);  // each version decoded once
  EXPECT_EQ(cache.size(), 2u);

  DesktopAppearance calm;
  calm.reduceMotion = true;
  theme.setDesktopAppearance(calm);
  OnboardingPictureView still(theme, cache, OnboardingPicture::day, true, QStringLiteral("label"));
  still.show();
  EXPECT_FALSE(still.isPlaying());
  EXPECT_EQ(still.displayedFrame(), still.clip()->frameCount() - 1);
  OnboardingPictureView noPlay(theme, cache, OnboardingPicture::plan, false, QStringLiteral("label"));
  EXPECT_EQ(noPlay.displayedFrame(), noPlay.clip()->frameCount() - 1);
}

// The shipped pictures: twice the card's points in pixels, so a
// high-density screen shows them sharp, and moving.
TEST(OnboardingPictureClipTest, EveryShippedPictureFillsTheCardAtTwiceItsPointsAndMoves) {
  testing::qtTestApplication();
  OnboardingPictureClip::Cache cache;
  for (const OnboardingPicture picture : kOnboardingPictures) {
    for (const bool dark : {false, true}) {
      const QString name = QString::fromStdString(onboardingPictureAssetName(picture, dark));
      SCOPED_TRACE(name.toStdString());
      OnboardingPictureClip* clip = OnboardingPictureClip::named(name, cache);
      ASSERT_NE(clip, nullptr);
      EXPECT_GT(clip->frameCount(), 1u);
      const QImage last = clip->image(clip->frameCount() - 1);
      EXPECT_EQ(last.width(), 2 * OnboardingPictureView::kMaxWidth);
      EXPECT_EQ(last.height(), 2 * OnboardingPictureView::kMaxHeight);
    }
  }
}

TEST(OnboardingPictureClipTest, MissingOrBrokenAssetsGiveNoClipAndAreNotCached) {
  testing::qtTestApplication();
  OnboardingPictureClip::Cache cache;
  EXPECT_EQ(OnboardingPictureClip::named(QStringLiteral("onboarding-nothing-light"), cache), nullptr);
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(OnboardingPictureClip::fromBytes(QByteArray("GIF89a not really")), nullptr);
  EXPECT_EQ(OnboardingPictureClip::fromBytes(QByteArray()), nullptr);
  OnboardingPictureClip* clip = OnboardingPictureClip::named(QStringLiteral("onboarding-you-light"), cache);
  ASSERT_NE(clip, nullptr);
  // Forward steps decode one frame each; a step back starts over.
  clip->image(0);
  clip->image(1);
  clip->image(1);
  EXPECT_EQ(clip->decodedFrames(), 2u);
  clip->image(0);
  EXPECT_EQ(clip->decodedFrames(), 3u);
  EXPECT_FALSE(clip->image(999).isNull());  // clamped to the last frame
}

TEST(OnboardingViewTest, TheProminentButtonsFocusRingStandsOutFromItsFill) {
  // A keyboard user sees where the focus is on Continue, Enable activity
  // recording or Install Extension (their fill the accent): the pixels the
  // focus changes differ from what was there by 3:1 at least, as on a
  // plain button.
  OnboardingRig rig;
  using Style = OnboardingButton::Style;
  for (const bool dark : {false, true}) {
    rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    for (const Style style : {Style::plain, Style::prominent}) {
      QWidget window;
      auto* column = new QVBoxLayout(&window);
      auto* before = new QPushButton(QStringLiteral("Before"), &window);
      auto* button = new OnboardingButton(rig.theme, QStringLiteral("Install Extension"), style, &window);
      column->addWidget(before);
      column->addWidget(button, 0, Qt::AlignLeft);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      before->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      const QImage plain = button->grab().toImage();
      button->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(button->hasFocus());
      const QImage focused = button->grab().toImage();
      const double strongest = testing::strongestFocusChange(plain, focused);
      EXPECT_GE(strongest, 3.0) << (dark ? "dark " : "light ") << static_cast<int>(style);
    }
  }
}

}  // namespace
}  // namespace orlune
