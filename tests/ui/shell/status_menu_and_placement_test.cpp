// The tray item's menu for each set of offered entries, and when a panel
// opened without a click shows.

#include <gtest/gtest.h>

#include "ui/shell/status_menu_model.h"
#include "ui/shell/status_panel_placement.h"

namespace orlune {
namespace {

std::vector<std::string> statusMenuTestTitles(const std::vector<StatusMenuEntry>& entries) {
  std::vector<std::string> titles;
  for (const auto& entry : entries) titles.push_back(entry.separator ? "-" : entry.title);
  return titles;
}

TEST(StatusMenuModelTest, EntriesFollowWhatTheOwnerOffersAndThePauseState) {
  struct Case {
    bool report;
    bool toggle;
    bool paused;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {false,
       false,
       false,
       {"Today\u2019s Summary", "Open History\u2026", "-", "Settings\u2026", "-", "Quit Orlune"}},
      {true,
       false,
       false,
       {"Today\u2019s Summary", "Open History\u2026", "-", "Settings\u2026", "Report a Problem\u2026", "-",
        "Quit Orlune"}},
      {false,
       true,
       false,
       {"Today\u2019s Summary", "Open History\u2026", "-", "Settings\u2026", "-", "Pause Recording", "-",
        "Quit Orlune"}},
      {true,
       true,
       true,
       {"Today\u2019s Summary", "Open History\u2026", "-", "Settings\u2026", "Report a Problem\u2026", "-",
        "Resume Recording", "-", "Quit Orlune"}},
      // Paused without a toggle: no pause entry at all.
      {false,
       false,
       true,
       {"Today\u2019s Summary", "Open History\u2026", "-", "Settings\u2026", "-", "Quit Orlune"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusMenuTestTitles(statusMenuEntries(c.report, c.toggle, c.paused)), c.titles)
        << c.report << c.toggle << c.paused;
  }
}

TEST(StatusMenuModelTest, EachEntryCarriesItsIconAndAction) {
  const auto entries = statusMenuEntries(true, true, false);
  using A = StatusMenuAction;
  const std::vector<std::pair<IconGlyph, A>> expected{
      {IconGlyph::clock, A::todaySummary},    {IconGlyph::calendar, A::openHistory},
      {IconGlyph::settings, A::openSettings}, {IconGlyph::messageSquareWarning, A::reportProblem},
      {IconGlyph::pause, A::togglePause},     {IconGlyph::power, A::quit}};
  std::vector<std::pair<IconGlyph, A>> actual;
  for (const auto& entry : entries) {
    if (!entry.separator) actual.emplace_back(entry.icon, entry.action);
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(statusMenuEntries(false, true, true)[5].icon, IconGlyph::play);
}

TEST(StatusMenuModelTest, TheToolTipSaysWhenRecordingIsPaused) {
  EXPECT_EQ(statusItemToolTip(false), "Orlune \u2014 today\u2019s activity");
  EXPECT_EQ(statusItemToolTip(true), "Orlune \u2014 recording paused");
}

// Runs the placement from 0 ms, the item moving at the given times, and
// returns when and how it decided.
std::pair<std::int64_t, StatusPanelPlacement::Action> statusPlacementRun(std::vector<std::int64_t> moves,
                                                                         bool itemAnchorKnown) {
  StatusPanelPlacement placement;
  placement.start(0);
  for (std::int64_t now = 0; now <= 5000; now += 10) {
    for (std::int64_t move : moves) {
      if (move == now) placement.itemMoved(now);
    }
    if (now < placement.nextCheckMs()) continue;
    const auto action = placement.check(now, itemAnchorKnown);
    if (action != StatusPanelPlacement::Action::wait) return {now, action};
  }
  return {-1, StatusPanelPlacement::Action::wait};
}

TEST(StatusPanelPlacementTest, ShowsOnceTheItemSettlesOrAtTheDeadline) {
  using A = StatusPanelPlacement::Action;
  std::vector<std::int64_t> everyTwentieth;
  for (std::int64_t t = 0; t < 5000; t += 20) everyTwentieth.push_back(t);
  struct Case {
    const char* name;
    std::vector<std::int64_t> moves;
    bool known;
    std::pair<std::int64_t, A> outcome;
  };
  const Case cases[] = {
      {"still item: after 0.3 s", {}, true, {300, A::showAtItem}},
      {"a move restarts the wait", {200}, true, {500, A::showAtItem}},
      {"a moving item: at 3 s", everyTwentieth, true, {3000, A::showAtItem}},
      {"no item anchor: the fallback at 3 s", {}, false, {3000, A::showAtFallback}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusPlacementRun(c.moves, c.known), c.outcome) << c.name;
  }

  StatusPanelPlacement placement;
  placement.start(0);
  placement.cancel();
  EXPECT_FALSE(placement.tracking());
  EXPECT_EQ(placement.check(5000, true), A::wait);
  // A second start begins the wait again.
  placement.start(0);
  placement.start(1000);
  EXPECT_EQ(placement.check(1299, true), A::wait);
  EXPECT_EQ(placement.check(1300, true), A::showAtItem);
}

}  // namespace
}  // namespace orlune
