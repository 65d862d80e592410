#include "ui/panel/views/panel_view.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "panel_test_support.h"
#include "stores/day_store.h"
#include "stores/store_test_support.h"
#include "stores/today_panel_store.h"
#include "ui/panel/views/day_rollover_timer.h"
#include "ui/panel/views/panel_header_view.h"

namespace orlune {
namespace {

using namespace panel_test;

struct PanelViewRig {
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig rig;
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  std::int64_t now = kPanelTestMonday + 10 * kPanelTestHour;
  bool paused = false;
  std::function<std::int64_t()> clock = [this] { return now; };
  std::function<Calendar()> utc = [] { return Calendar::utc(); };
  DayStore dayStore{rig.context(), utc, {}, "2025-01-06", false, clock};
  TodayPanelStore panelStore{{rig.context(), utc, {}, "2025-01-06", nullptr}};
  std::shared_ptr<TodayPanelNarrationMemory> memory = std::make_shared<TodayPanelNarrationMemory>();
  PanelView view{theme, {dayStore, panelStore, [this] { return paused; }, {}, memory, clock, utc, "en_US"}};
};

TEST(PanelViewTest, ObservesWhileShownAndReportsItsHeight) {
  PanelViewRig r;
  std::vector<int> heights;
  r.view.setPreferredHeightCallback([&](int height) { heights.push_back(height); });
  EXPECT_FALSE(r.panelStore.isObserving());
  r.view.show();
  EXPECT_TRUE(r.panelStore.isObserving());
  EXPECT_TRUE(r.dayStore.isObservingDay());
  EXPECT_EQ(r.panelStore.day(), "2025-01-06");
  ASSERT_FALSE(heights.empty());
  EXPECT_GE(heights.back(), 180);
  EXPECT_EQ(r.memory->day, "2025-01-06");

  // A store change rebuilds once per event-loop turn.
  const int before = r.view.buildCount();
  r.rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES ('repo:a', 'A', 1, 1)");
  });
  r.rig.deliver();
  QApplication::processEvents();
  EXPECT_EQ(r.view.buildCount(), before + 1);

  // Paused shows the paused card at the next build.
  r.paused = true;
  r.view.rebuild();
  EXPECT_NE(r.view.content()->header()->pausedCard(), nullptr);
  EXPECT_NE(r.view.content()->header()->pausedCard()->resumeButton(), nullptr);

  // Recording that cannot be saved says so in the card's place, at once.
  r.paused = false;
  r.dayStore.setRecordingSaveStatus(RecordingSaveStatus{RecordingSaveProblem::journalRemoved, r.now});
  QApplication::processEvents();
  const auto* card = r.view.content()->header()->pausedCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->objectName(), "recordingNotSavedCard");
  EXPECT_EQ(card->resumeButton(), nullptr);
  r.dayStore.setRecordingSaveStatus(std::nullopt);
  QApplication::processEvents();
  EXPECT_EQ(r.view.content()->header()->pausedCard(), nullptr);

  r.view.hide();
  EXPECT_FALSE(r.panelStore.isObserving());
  EXPECT_FALSE(r.dayStore.isObservingDay());
  // The memory outlives a close and reopen.
  r.view.show();
  EXPECT_EQ(r.memory->day, "2025-01-06");
  r.view.hide();
}

TEST(PanelViewTest, TheRolloverTimerMovesTheDayStoreAtMidnight) {
  PanelViewRig r;
  r.now = kPanelTestMonday + 24 * kPanelTestHour - 1'000;
  std::vector<std::string> moves;
  DayRolloverTimer timer({r.clock, r.utc,
                          [&](const std::string& day) {
                            moves.push_back(day);
                            r.dayStore.observe(day);
                          }},
                         "2025-01-06");
  EXPECT_TRUE(moves.empty());
  EXPECT_LE(timer.remainingMs(), 1'000);
  r.now += 1'000;
  timer.timeZoneChanged();
  EXPECT_EQ(moves, std::vector<std::string>{"2025-01-07"});
  EXPECT_EQ(r.dayStore.day(), "2025-01-07");
}

}  // namespace
}  // namespace orlune
