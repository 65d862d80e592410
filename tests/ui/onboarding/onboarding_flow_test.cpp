#include "ui/onboarding/onboarding_flow.h"

#include <gtest/gtest.h>

#include <deque>

#include "ui/onboarding/onboarding_cards.h"

namespace orlune {
namespace {

using R = RecordingController::State;
using P = CalendarPermissionState;

// Services whose asynchronous answers wait until the test releases them.
struct FakeApp {
  R recording = R::needsConsent;
  LoginItemStatus login = LoginItemStatus::notRegistered;
  bool loginFails = false;
  bool usageStored = false;
  std::optional<bool> storedUsage;
  bool writeFails = false;
  P permission = P::notDetermined;
  bool storedCalendarOn = false;
  int setRecordingOnCalls = 0;
  int recheckCalls = 0;
  int calendarTurnOns = 0;
  int calendarStarts = 0;
  int refreshes = 0;
  int finishes = 0;
  std::vector<bool> loginAnswers;
  int chooserOpens = 0;
  std::vector<std::function<void()>> observers;
  int observerStops = 0;

  // The recording controller or the permission monitor publishing a change.
  void notify() {
    for (const auto& observer : observers) observer();
  }
  std::deque<std::function<void()>> pending;

  void release() {
    while (!pending.empty()) {
      auto next = std::move(pending.front());
      pending.pop_front();
      next();
    }
  }

  OnboardingServices services(bool usageData = false, bool calendar = false) {
    OnboardingServices s;
    s.recordingState = [this] { return recording; };
    s.setRecordingOn = [this] {
      ++setRecordingOnCalls;
      recording = R::awaitingPermission;
    };
    s.recheckPermission = [this] { ++recheckCalls; };
    s.loginStatus = [this] { return login; };
    s.setStartAtLogin = [this](bool on, std::function<void(std::optional<LoginItemStatus>)> done) {
      loginAnswers.push_back(on);
      pending.push_back([this, on, done] {
        if (loginFails) return done(std::nullopt);
        login = on ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
        done(login);
      });
    };
    s.loadChoices = [this, usageData, calendar](std::function<void(bool, bool)> done) {
      pending.push_back([done, usageData, calendar] { done(usageData, calendar); });
    };
    s.storeUsageData = [this](bool on, std::function<void(bool)> done) {
      pending.push_back([this, on, done] {
        if (!writeFails) storedUsage = on;
        done(!writeFails);
      });
    };
    s.turnOnCalendar = [this] {
      ++calendarTurnOns;
      storedCalendarOn = true;
    };
    s.readCalendarStoredOn = [this](std::function<void(bool)> done) {
      pending.push_back([this, done] { done(storedCalendarOn); });
    };
    s.startCalendar = [this] { ++calendarStarts; };
    s.calendarPermission = [this] { return permission; };
    s.refreshCalendarPermission = [this] { ++refreshes; };
    s.openCalendarSettings = [this] { ++chooserOpens; };
    s.observe = [this](std::function<void()> changed) {
      observers.push_back(std::move(changed));
      return std::function<void()>([this] { ++observerStops; });
    };
    return s;
  }
};

void walkTo(OnboardingFlow& flow, OnboardingScreen screen) {
  flow.endSplash();
  while (flow.screen() != screen) flow.advance();
}

TEST(OnboardingFlow, StartsAtTheSplashThenWalksEveryScreenAndFinishesOnDone) {
  FakeApp app;
  OnboardingFlow flow(app.services(), [&] { ++app.finishes; });
  EXPECT_TRUE(flow.showingSplash());
  flow.advance();  // nothing moves under the splash
  EXPECT_EQ(flow.step(), 0);
  flow.endSplash();
  for (int step = 0; step < kOnboardingLastStep; ++step) {
    EXPECT_EQ(flow.step(), step);
    flow.advance();
  }
  EXPECT_EQ(flow.screen(), OnboardingScreen::done);
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::done);
  EXPECT_EQ(app.finishes, 0);
  flow.advance();
  EXPECT_EQ(app.finishes, 1);
  EXPECT_EQ(flow.screen(), OnboardingScreen::done);
  flow.back();
  EXPECT_EQ(flow.screen(), OnboardingScreen::startup);
  // Nothing was asked or stored on the way.
  EXPECT_EQ(app.setRecordingOnCalls, 0);
  EXPECT_EQ(app.calendarTurnOns, 0);
  EXPECT_TRUE(app.loginAnswers.empty());
  EXPECT_FALSE(app.storedUsage);
}

TEST(OnboardingFlow, InitialChoicesArriveFromTheStore) {
  FakeApp app;
  OnboardingFlow flow(app.services(true, true), [] {});
  EXPECT_FALSE(flow.usageDataOn());
  EXPECT_FALSE(flow.calendarEnabled());
  app.release();
  EXPECT_TRUE(flow.usageDataOn());
  EXPECT_TRUE(flow.calendarEnabled());
  EXPECT_EQ(flow.loginStatus(), LoginItemStatus::notRegistered);
}

TEST(OnboardingFlow, UsageDataMovesOnlyOnceStored) {
  FakeApp app;
  OnboardingFlow flow(app.services(), [] {});
  app.release();
  flow.setUsageData(true);
  EXPECT_FALSE(flow.usageDataOn());
  app.release();
  EXPECT_TRUE(flow.usageDataOn());
  EXPECT_EQ(app.storedUsage, true);
  flow.setUsageData(false);
  app.release();
  EXPECT_EQ(app.storedUsage, false);  // "0", never a removed key
  app.writeFails = true;
  flow.setUsageData(true);
  app.release();
  EXPECT_FALSE(flow.usageDataOn());

  OnboardingServices none = app.services();
  none.storeUsageData = nullptr;
  OnboardingFlow withoutStore(std::move(none), [] {});
  app.release();
  withoutStore.setUsageData(true);
  EXPECT_FALSE(withoutStore.usageDataOn());
}

TEST(OnboardingFlow, StartAtLoginRegistersOnlyWhenChosen) {
  FakeApp app;
  OnboardingFlow flow(app.services(), [] {});
  EXPECT_EQ(flow.loginStatus(), LoginItemStatus::notRegistered);
  flow.setStartAtLogin(true);
  app.release();
  EXPECT_EQ(flow.loginStatus(), LoginItemStatus::enabled);
  flow.setStartAtLogin(false);
  app.release();
  EXPECT_EQ(flow.loginStatus(), LoginItemStatus::notRegistered);
  app.loginFails = true;
  flow.setStartAtLogin(true);
  app.release();
  EXPECT_EQ(flow.loginStatus(), LoginItemStatus::notRegistered);
  EXPECT_EQ(app.loginAnswers, (std::vector<bool>{true, false, true}));
}

TEST(OnboardingFlow, PermissionFooterFollowsTheController) {
  FakeApp app;
  OnboardingFlow flow(app.services(), [] {});
  walkTo(flow, OnboardingScreen::permission);
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::notNow);
  flow.setRecordingOn();
  EXPECT_EQ(app.setRecordingOnCalls, 1);
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::notNow);
  app.recording = R::recording;
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::continueButton);
  flow.recheckPermission();
  EXPECT_EQ(app.recheckCalls, 1);

  OnboardingServices none = app.services();
  none.recordingState = nullptr;
  none.setRecordingOn = nullptr;
  OnboardingFlow without(std::move(none), [] {});
  walkTo(without, OnboardingScreen::permission);
  without.setRecordingOn();
  EXPECT_EQ(without.primaryButton(), OnboardingPrimaryButton::notNow);
}

TEST(OnboardingFlow, TurnOnCalendarAsksAndWaits) {
  FakeApp app;
  OnboardingFlow flow(app.services(), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::beforeChoosing);
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::notNow);
  flow.turnOnCalendar();
  EXPECT_EQ(app.calendarTurnOns, 1);
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::waiting);
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::continueButton);
  app.permission = P::denied;
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::refused);
}

// Turning Calendar on asks for a folder unless a readable one is known.
TEST(OnboardingFlow, TurnOnCalendarOpensTheFolderChooserWithoutReadableFolder) {
  struct Case {
    std::optional<P> permission;  // none: no permission monitor
    int chooserOpens;
  };
  const Case cases[] = {
      {P::unknown, 1}, {P::notDetermined, 1}, {P::denied, 1}, {P::granted, 0}, {std::nullopt, 1},
  };
  for (const Case& c : cases) {
    FakeApp app;
    OnboardingServices services = app.services();
    if (c.permission) {
      app.permission = *c.permission;
    } else {
      services.calendarPermission = nullptr;
    }
    OnboardingFlow flow(std::move(services), [] {});
    app.release();
    walkTo(flow, OnboardingScreen::calendar);
    flow.openCalendarSettings();  // the refused card's button: always the chooser
    EXPECT_EQ(app.chooserOpens, 1);
    flow.turnOnCalendar();
    EXPECT_EQ(app.calendarTurnOns, 1);
    EXPECT_EQ(app.chooserOpens, 1 + c.chooserOpens) << static_cast<int>(c.permission.value_or(P::unknown));
  }
}

// Where the calendars are a folder and none can be read, Calendar turns on
// only once one is chosen: cancelling the chooser leaves it off, and the
// card offers it again.
TEST(OnboardingFlow, CancellingTheFolderChooserLeavesCalendarOffToChooseAgain) {
  FakeApp app;
  OnboardingServices services = app.services();
  std::vector<std::function<void(bool)>> choosers;
  services.chooseCalendarFolder = [&](std::function<void(bool)> done) {
    choosers.push_back(std::move(done));
  };
  OnboardingFlow flow(std::move(services), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  flow.turnOnCalendar();
  ASSERT_EQ(choosers.size(), 1u);
  choosers.back()(false);  // cancelled
  EXPECT_EQ(app.calendarTurnOns, 0);
  EXPECT_FALSE(flow.calendarEnabled());
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::beforeChoosing);
  EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::notNow);
  const auto card = onboardingCalendarCard(flow.calendarState(), flow.calendarPermission(), true, true);
  ASSERT_EQ(card.buttons.size(), 1u);
  EXPECT_EQ(card.buttons[0].action, OnboardingCardAction::turnOnCalendar);

  flow.turnOnCalendar();
  ASSERT_EQ(choosers.size(), 2u);
  choosers.back()(true);  // a folder chosen and stored
  EXPECT_EQ(app.calendarTurnOns, 1);
  EXPECT_TRUE(flow.calendarEnabled());
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::waiting);
  EXPECT_EQ(app.chooserOpens, 0);
}

// The desktop's calendars need no choosing: Calendar turns on at once.
TEST(OnboardingFlow, TheDesktopsCalendarsTurnOnWithoutAChooser) {
  FakeApp app;
  OnboardingServices services = app.services();
  int choosers = 0;
  int checks = 0;
  services.chooseCalendarFolder = [&](std::function<void(bool)>) { ++choosers; };
  services.calendarSource = [] { return CalendarSourceName::desktop(); };
  services.checkCalendarAgain = [&] { ++checks; };
  OnboardingFlow flow(std::move(services), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  flow.turnOnCalendar();
  EXPECT_EQ(app.calendarTurnOns, 1);
  EXPECT_EQ(choosers, 0);
  app.permission = P::denied;
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::refused);
  const int refreshes = app.refreshes;
  flow.checkCalendarAgain();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(app.refreshes, refreshes + 1);
}

TEST(OnboardingFlow, RecordingAndPermissionChangesReachTheScreensAsTheyHappen) {
  FakeApp app;
  int changes = 0;
  {
    OnboardingFlow flow(app.services(), [] {});
    flow.setOnChange([&] { ++changes; });
    app.release();
    changes = 0;
    walkTo(flow, OnboardingScreen::permission);
    const int afterWalk = changes;
    ASSERT_EQ(app.observers.size(), 1U);
    app.recording = R::recording;
    app.notify();
    EXPECT_EQ(changes, afterWalk + 1);
    EXPECT_EQ(flow.primaryButton(), OnboardingPrimaryButton::continueButton);
    EXPECT_EQ(app.observerStops, 0);
  }
  // The flow ends its observation; a late notice reaches nothing.
  EXPECT_EQ(app.observerStops, 1);
  const int before = changes;
  app.notify();
  EXPECT_EQ(changes, before);
}

TEST(OnboardingFlow, NotNowOnCalendarLeavesItUntouched) {
  FakeApp app;
  OnboardingFlow flow(app.services(), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  flow.advance();
  EXPECT_EQ(flow.screen(), OnboardingScreen::todayPanel);
  EXPECT_EQ(app.calendarTurnOns, 0);
  EXPECT_FALSE(app.storedCalendarOn);
}

// The watch on a fake clock: each pass is one second of the screen.
TEST(OnboardingFlow, CalendarWatchStartsCalendarOnceWhenAccessTurnsGranted) {
  FakeApp app;
  app.permission = P::denied;
  OnboardingFlow flow(app.services(), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  flow.turnOnCalendar();
  flow.calendarWatchPass();
  app.release();
  EXPECT_EQ(app.calendarStarts, 0);
  EXPECT_EQ(app.refreshes, 1);
  // Granted while the app was away: a refresh made elsewhere between two
  // passes. The watch compares with what it saw last, so it still counts.
  app.permission = P::granted;
  flow.calendarWatchPass();
  app.release();
  EXPECT_EQ(app.calendarStarts, 1);
  flow.calendarWatchPass();
  flow.calendarWatchPass();
  app.release();
  EXPECT_EQ(app.calendarStarts, 1);
  EXPECT_EQ(flow.calendarState(), OnboardingCalendarState::granted);
}

TEST(OnboardingFlow, CalendarWatchNeedsTheSwitchStoredAndTheScreen) {
  FakeApp app;
  app.permission = P::denied;
  OnboardingFlow flow(app.services(), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  flow.calendarWatchPass();
  app.permission = P::granted;  // Calendar never switched on
  flow.calendarWatchPass();
  app.release();
  EXPECT_EQ(app.calendarStarts, 0);

  app.permission = P::denied;
  flow.turnOnCalendar();
  app.storedCalendarOn = false;  // the switch's write failed
  flow.calendarWatchPass();
  app.permission = P::granted;
  flow.calendarWatchPass();
  app.release();
  EXPECT_EQ(app.calendarStarts, 0);

  // Other screens never watch.
  const int refreshes = app.refreshes;
  flow.advance();
  flow.calendarWatchPass();
  EXPECT_EQ(app.refreshes, refreshes);
}

TEST(OnboardingFlow, CalendarWatchStartsAfreshOnReturn) {
  FakeApp app;
  app.permission = P::denied;
  OnboardingFlow flow(app.services(), [] {});
  app.release();
  walkTo(flow, OnboardingScreen::calendar);
  flow.turnOnCalendar();
  flow.calendarWatchPass();
  flow.advance();
  app.permission = P::granted;
  flow.back();  // the new watch begins from granted: nothing turned
  flow.calendarWatchPass();
  app.release();
  EXPECT_EQ(app.calendarStarts, 0);
}

TEST(OnboardingFlow, AnswersAfterTheFlowIsGoneDoNothing) {
  FakeApp app;
  {
    OnboardingFlow flow(app.services(true, true), [] {});
    flow.setUsageData(true);
  }
  app.release();  // no crash, no use after free
  SUCCEED();
}

}  // namespace
}  // namespace orlune
