// Ctrl+Shift+H through the desktop's global shortcuts, over a portal the
// test plays: asked in a Wayland session only, the first run's texts waiting
// for the answer (within a limit), History opened on the shortcut's presses
// once the portal took it with keys, and every other answer leaving the
// keys to Orlune's windows.

#include "app/global_history_shortcut.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <chrono>
#include <memory>

#include "fake_global_shortcuts_portal.h"
#include "ui/onboarding/history_shortcut_reach.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::FakeGlobalShortcutsPortal;

struct ShortcutFixture {
  ShortcutFixture() : app(argc, argv) {}
  int argc = 1;
  char name[16] = "app_tests";
  char* argv[2] = {name, nullptr};
  QGuiApplication app;
  std::shared_ptr<FakeGlobalShortcutsPortal::State> portal =
      std::make_shared<FakeGlobalShortcutsPortal::State>();
  int opened = 0;
  int settled = 0;
  // The app's stored fact that the portal was given the shortcut.
  bool askedStored = false;
  int askedWrites = 0;
  std::unique_ptr<GlobalHistoryShortcut> shortcut;

  void start(bool wayland, std::chrono::milliseconds limit = 60s) {
    GlobalHistoryShortcut::Options options;
    options.waylandSession = wayland;
    options.portalAskedBefore = askedStored;
    options.portalAsked = [this] {
      askedStored = true;
      ++askedWrites;
    };
    options.portal = std::make_unique<FakeGlobalShortcutsPortal>(portal);
    options.settleLimit = limit;
    shortcut = GlobalHistoryShortcut::start(std::move(options), [this] { ++opened; });
    shortcut->whenSettled([this] { ++settled; });
  }
  HistoryShortcutReach reach() const {
    return historyShortcutReach(true, shortcut->keysGrabbed(), shortcut->boundThroughPortal());
  }
};

TEST(GlobalHistoryShortcutTest, InAWaylandSessionThePortalTakesCtrlShiftHAndItsPressesOpenHistory) {
  ShortcutFixture f;
  f.start(true);
  ASSERT_EQ(f.portal->binds, 1);
  ASSERT_EQ(f.portal->asked.size(), 1u);
  EXPECT_EQ(f.portal->asked[0], (GlobalShortcutRequest{"open-history", "Open History", "CTRL+SHIFT+h"}));
  // The first run waits for the answer: its texts say where the keys work.
  EXPECT_EQ(f.settled, 0);
  EXPECT_FALSE(f.shortcut->boundThroughPortal());
  f.portal->answer(std::vector<BoundGlobalShortcut>{{"open-history", "Ctrl+Shift+H"}});
  EXPECT_EQ(f.settled, 1);
  EXPECT_TRUE(f.shortcut->boundThroughPortal());
  EXPECT_EQ(f.reach(), HistoryShortcutReach::wholeDesktop);
  f.portal->press("open-history");
  f.portal->press("open-history");
  EXPECT_EQ(f.opened, 2);
  f.portal->press("another-app-shortcut");
  EXPECT_EQ(f.opened, 2);
  // Asked again after settling: at once.
  int late = 0;
  f.shortcut->whenSettled([&] { ++late; });
  EXPECT_EQ(late, 1);
  EXPECT_EQ(f.settled, 1);
}

TEST(GlobalHistoryShortcutTest, APortalThatTakesNothingLeavesTheKeysToOrlunesWindows) {
  const struct {
    const char* answer;
    GlobalShortcutsBinding binding;
  } cases[] = {
      {"no global shortcuts (GNOME 43, sway)", GlobalShortcutsError::unavailable},
      {"refused", GlobalShortcutsError::refused},
      {"no answer from the bus", GlobalShortcutsError::failed},
      {"taken without keys (another program holds them)",
       std::vector<BoundGlobalShortcut>{{"open-history", ""}}},
      {"another shortcut taken", std::vector<BoundGlobalShortcut>{{"open-today", "Ctrl+Shift+T"}}},
      {"nothing taken", std::vector<BoundGlobalShortcut>{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ShortcutFixture f;
    f.start(true);
    ASSERT_EQ(f.portal->binds, 1);
    f.portal->answer(c.binding);
    EXPECT_EQ(f.settled, 1);
    EXPECT_FALSE(f.shortcut->boundThroughPortal());
    EXPECT_EQ(f.reach(), HistoryShortcutReach::orluneWindows);
  }
}

// KDE's portal answers with no keys and asks its user in a dialog; the keys
// confirmed there arrive later, and can go again.
TEST(GlobalHistoryShortcutTest, KeysTheDesktopsUserConfirmsLaterTakeTheShortcutUntilTheyGo) {
  ShortcutFixture f;
  f.start(true);
  f.portal->answer(std::vector<BoundGlobalShortcut>{});
  EXPECT_EQ(f.settled, 1);
  EXPECT_EQ(f.reach(), HistoryShortcutReach::orluneWindows);
  f.portal->answer(std::vector<BoundGlobalShortcut>{{"open-history", "Ctrl+Shift+H"}});
  EXPECT_EQ(f.settled, 1);
  EXPECT_EQ(f.reach(), HistoryShortcutReach::wholeDesktop);
  f.portal->press("open-history");
  EXPECT_EQ(f.opened, 1);
  f.portal->answer(std::vector<BoundGlobalShortcut>{{"open-history", ""}});
  EXPECT_EQ(f.reach(), HistoryShortcutReach::orluneWindows);
}

// KDE asks its user at every binding: the shortcut is given at the first
// start only, and later starts follow the keys the desktop holds.
TEST(GlobalHistoryShortcutTest, ThePortalIsGivenTheShortcutOnceAndLaterStartsFollowItsKeys) {
  ShortcutFixture f;
  f.start(true);
  EXPECT_EQ(f.portal->ask, GlobalShortcutsAsk::bind);
  EXPECT_EQ(f.askedWrites, 0);
  f.portal->answer(std::vector<BoundGlobalShortcut>{});
  EXPECT_EQ(f.askedWrites, 1);
  // The keys confirmed later are no second asking.
  f.portal->answer(std::vector<BoundGlobalShortcut>{{"open-history", "Ctrl+Shift+H"}});
  EXPECT_EQ(f.askedWrites, 1);
  f.shortcut.reset();

  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE(start);
    f.start(true);
    EXPECT_EQ(f.portal->binds, start);
    EXPECT_EQ(f.portal->ask, GlobalShortcutsAsk::heldAlready);
    EXPECT_EQ(f.askedWrites, 1);
    // Listed without keys: the texts claim no more than Orlune's windows,
    // but the desktop's presses still open History.
    f.portal->answer(std::vector<BoundGlobalShortcut>{});
    EXPECT_EQ(f.reach(), HistoryShortcutReach::orluneWindows);
    const int before = f.opened;
    f.portal->press("open-history");
    EXPECT_EQ(f.opened, before + 1);
    f.shortcut.reset();
  }
  // Listed with keys, they are the whole desktop's.
  f.start(true);
  f.portal->answer(std::vector<BoundGlobalShortcut>{{"open-history", "Ctrl+Shift+H"}});
  EXPECT_EQ(f.reach(), HistoryShortcutReach::wholeDesktop);
}

// A portal without global shortcuts, or one that gave no answer, never had
// the shortcut: a later start asks again. A refusal is its user's answer.
TEST(GlobalHistoryShortcutTest, OnlyAnAnswerFromTheDesktopCountsAsAsked) {
  const struct {
    const char* answer;
    GlobalShortcutsError error;
    bool asked;
  } cases[] = {
      {"no global shortcuts", GlobalShortcutsError::unavailable, false},
      {"no answer from the bus", GlobalShortcutsError::failed, false},
      {"refused", GlobalShortcutsError::refused, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ShortcutFixture f;
    f.start(true);
    f.portal->answer(c.error);
    EXPECT_EQ(f.askedStored, c.asked);
    f.shortcut.reset();
    f.start(true);
    EXPECT_EQ(f.portal->ask, c.asked ? GlobalShortcutsAsk::heldAlready : GlobalShortcutsAsk::bind);
  }
}

TEST(GlobalHistoryShortcutTest, APortalThatDoesNotAnswerHoldsTheFirstRunOnlyUntilTheLimit) {
  ShortcutFixture f;
  f.start(true, 50ms);
  QElapsedTimer waited;
  waited.start();
  while (f.settled == 0 && waited.elapsed() < 10'000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(f.settled, 1);
  EXPECT_EQ(f.reach(), HistoryShortcutReach::orluneWindows);
  // A late answer still takes the keys, without settling twice.
  f.portal->answer(std::vector<BoundGlobalShortcut>{{"open-history", "Ctrl+Shift+H"}});
  EXPECT_EQ(f.settled, 1);
  EXPECT_TRUE(f.shortcut->boundThroughPortal());
  f.portal->press("open-history");
  EXPECT_EQ(f.opened, 1);
}

TEST(GlobalHistoryShortcutTest, AnX11SessionNeverAsksThePortal) {
  ShortcutFixture f;
  f.start(false);
  EXPECT_EQ(f.portal->binds, 0);
  EXPECT_EQ(f.askedWrites, 0);
  EXPECT_EQ(f.settled, 1);
  EXPECT_FALSE(f.shortcut->boundThroughPortal());
}

}  // namespace
}  // namespace orlune
