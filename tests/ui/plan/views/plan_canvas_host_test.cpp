#include "ui/plan/views/plan_canvas_host.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include "calendar/calendar_name_directory.h"
#include "model/planning/craft_persistence.h"
#include "stores/store_test_support.h"
#include "ui/plan/views/craft_calendar_day_track.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

constexpr std::int64_t kHostMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kHostHour = 3'600'000;
constexpr std::int64_t kHostNow = kHostMonday - 3 * 24 * kHostHour;  // the Friday before

QApplication& hostApp() {
  // The binary's tests share one application, whichever test makes it.
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  static int argc = 1;
  static char name[] = "ui_plan_views_tests";
  static char* argv[] = {name, nullptr};
  // Deleted after the last test by the canvas tests' environment.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

struct PlanCanvasHostTest : ::testing::Test {
  PlanCanvasHostTest() { hostApp(); }

  // Next week's draft with a focus hold on Tuesday, Wednesday and Thursday
  // at 09:00.
  void storeDraft() {
    CraftGeneratedDraft draft;
    draft.targetWeekStart = "2025-01-06";
    draft.targetWeekEnd = "2025-01-12";
    draft.timezoneID = "UTC";
    draft.thresholdMs = 2'700'000;
    draft.state = CraftDraftState::proposed();
    draft.snapshotGeneration = rig.database.queue().write([](Connection& c) {
      c.run(
          "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
          "write_qualified, capability_matrix_version) VALUES ('ready', 0, 1, 0, 1, 1)");
      return c.lastInsertRowId();
    });
    for (int day = 1; day <= 3; ++day) {
      const std::int64_t start = kHostMonday + (24 * day + 9) * kHostHour;
      draft.standaloneHolds.push_back(
          {"2025-01-06:standalone:" + std::to_string(day), {start, start + kHostHour}, {}});
    }
    rig.database.queue().write(
        [&](Connection& c) { return CraftPersistence{c}.activateDraft(draft, kHostNow).generation.id; });
  }

  PlanCanvasHost::Dependencies dependencies() {
    PlanCanvasHost::Dependencies d;
    d.calendar = [] { return Calendar::utc(); };
    d.nowMs = [] { return kHostNow; };
    d.calendarNames = &names;
    d.refreshSchedule = [this] { ++refreshes; };
    return d;
  }

  testing::StoreTestRig rig;
  CalendarNameDirectory names;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  int refreshes = 0;
};

TEST_F(PlanCanvasHostTest, ShowingFollowsNextWeeksDraftAndAsksForARefresh) {
  storeDraft();
  PlanCanvasHost host(theme, localizer, rig.context(), dependencies());
  EXPECT_FALSE(host.store().isObserving());
  EXPECT_EQ(refreshes, 0);

  host.resize(1194, 800);
  host.show();
  rig.deliver();  // the first value arrives through the main executor
  EXPECT_TRUE(host.store().isObserving());
  EXPECT_EQ(refreshes, 1);
  ASSERT_TRUE(host.store().hasLoadedSnapshot());
  const CraftWeekCanvasContent& content = host.canvas().content();
  ASSERT_EQ(content.days.size(), 5u);
  EXPECT_EQ(content.days.front().day, "2025-01-06");
  EXPECT_EQ(content.days.back().day, "2025-01-10");
  for (std::size_t i = 0; i < 5; ++i) {
    const bool held = i >= 1 && i <= 3;
    ASSERT_EQ(content.days[i].blocks.size(), held ? 1u : 0u) << i;
    if (held) {
      EXPECT_EQ(content.days[i].blocks[0].state, CraftCanvasBlockState::proposedHold);
    }
  }
  // Each day track speaks for its holds.
  ASSERT_EQ(host.canvas().tracks().size(), 5u);
  const QString tuesday = host.canvas().tracks()[1]->accessibleName();
  EXPECT_TRUE(tuesday.startsWith(QStringLiteral("Tuesday"))) << tuesday.toStdString();

  // The canvas keeps its whole height in a short host: the page scrolls.
  host.resize(1194, 300);
  QApplication::processEvents();
  EXPECT_EQ(host.canvas().height(), host.canvas().heightForWidth(host.canvas().width()));
  EXPECT_GT(host.canvas().height(), 600);

  // A write reaches the canvas through the store's observation.
  const std::int64_t builds = host.builds();
  ASSERT_TRUE(host.store().moveCursor(1));
  rig.deliver();
  EXPECT_GT(host.builds(), builds);

  host.hide();
  EXPECT_FALSE(host.store().isObserving());
}

}  // namespace
}  // namespace orlune
