// This week and past weeks on the plan page, from the real plan-week store:
// Previous steps back without reading on the main thread, the narrow page
// shows the weekday selector over one day's card, the selector is a row of
// buttons for the keyboard and screen readers, the label chart folds for
// every chart of the page at once, and grabs light and dark at the main
// window's minimum and default page sizes (into ORLUNE_GRAB_DIR when set).

#include "ui/plan/views/plan_week_content_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "calendar/calendar_event_data.h"
#include "calendar/calendar_name_directory.h"
#include "plan_views_test_app.h"
#include "stores/plan_week_store.h"
#include "stores/store_test_support.h"
#include "ui/plan/views/craft_controls_bar.h"
#include "ui/plan/views/craft_day_canvas.h"
#include "ui/plan/views/craft_view.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/plan/views/craft_weekday_selector.h"
#include "ui/plan/views/plan_label_chart_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using namespace plan_views_test;

constexpr std::int64_t kPastMonday = 1'735'516'800'000;  // 2024-12-30 00:00 UTC
constexpr std::int64_t kPastHour = 3'600'000;
constexpr std::int64_t kPastNow = kPastMonday + (4 * 24 + 15) * kPastHour;  // Friday 15:00

std::string pastDayKey(int weekday) {
  const int day = 30 + weekday;
  if (day <= 31) return "2024-12-" + std::to_string(day);
  return "2025-01-0" + std::to_string(day - 31);
}

struct PlanWeekContentViewTest : ::testing::Test {
  PlanWeekContentViewTest() { planViewsApp(); }

  // A week of meetings on two calendars, a label bound to "work", one
  // block given "Writing" and one cleared.
  void storeWeek(std::int64_t monday, int firstID) {
    rig.write([&](Connection& c) {
      c.run(
          "INSERT OR IGNORE INTO plan_labels (id, name, calendar_id, created_ts) VALUES (1, 'Work', 'work', "
          "0)");
      c.run(
          "INSERT OR IGNORE INTO plan_labels (id, name, created_ts) VALUES (2, 'Writing & <b>notes</b>', 0)");
      const char* titles[] = {"Standup", "Design review", "1:1 with Sam", "Planning", "Retro"};
      for (int day = 0; day < 5; ++day) {
        for (int slot = 0; slot < 3; ++slot) {
          const int id = firstID + day * 3 + slot;
          const std::int64_t start = monday + (24 * day + 9 + 2 * slot) * kPastHour;
          c.runWith(
              "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, "
              "day, attendee_count, availability, self_organized, response_status, updated_at) "
              "VALUES (?, ?, ?, 'src', ?, '[]', ?, ?, ?, ?, 'busy', 1, 'accepted', 0)",
              id, "k" + std::to_string(id), slot == 2 ? "home" : "work", titles[(day + slot) % 5], start,
              start + kPastHour + (slot == 1 ? kPastHour / 2 : 0),
              monday == kPastMonday ? pastDayKey(day) : std::string("2024-12-") + std::to_string(23 + day),
              slot == 0 ? 4 : 2);
        }
      }
      c.runWith(
          "INSERT OR REPLACE INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES (?, 2, 0)",
          "key:k" + std::to_string(firstID + 2));
      c.runWith(
          "INSERT OR REPLACE INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES (?, NULL, "
          "0)",
          "key:k" + std::to_string(firstID + 3));
    });
  }

  std::unique_ptr<CraftView> makeView(int width, int height) {
    planWeek = std::make_unique<PlanWeekStore>(
        rig.context(), [] { return Calendar::utc(); }, [] { return kPastNow; }, StoreObservationHooks{},
        names, nullptr);
    CraftView::Dependencies d{rig.context()};
    d.calendarNames = &names;
    d.logger = &rig.logger;
    d.calendar = [] { return Calendar::utc(); };
    d.nowMs = [] { return kPastNow; };
    d.planWeek = planWeek.get();
    auto view = std::make_unique<CraftView>(theme, localizer, std::move(d));
    view->resize(width, height);
    view->show();
    settle(*view);
    return view;
  }

  void settle(CraftView& view) {
    for (int i = 0; i < 3; ++i) {
      rig.deliver();
      QApplication::processEvents();
      view.renderNow();
    }
  }

  void grabBoth(CraftView& view, const QString& name) {
    for (const auto appearance : {AppearanceTheme::light, AppearanceTheme::dark}) {
      theme.setStoredTheme(appearance);
      settle(view);
      keepPlanGrab(view, name + (appearance == AppearanceTheme::light ? QStringLiteral("-light")
                                                                      : QStringLiteral("-dark")));
    }
    theme.setStoredTheme(AppearanceTheme::light);
  }

  void press(QWidget* widget, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                   key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier,
                 key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(widget, &up);
  }

  testing::StoreTestRig rig;
  CalendarNameDirectory names;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  std::unique_ptr<PlanWeekStore> planWeek;
};

TEST_F(PlanWeekContentViewTest, PreviousShowsThisWeekThenEarlierWeeksFromTheStore) {
  storeWeek(kPastMonday, 1);
  storeWeek(kPastMonday - 7 * 24 * kPastHour, 100);
  auto view = makeView(1194, 860);
  EXPECT_FALSE(view->pastWeek()->isVisible());  // next week first
  view->controls()->previousButton()->click();
  settle(*view);
  ASSERT_TRUE(view->pastWeek()->isVisible());
  ASSERT_TRUE(planWeek->hasLoadedSnapshot());
  EXPECT_EQ(planWeek->snapshot().weekStart, "2024-12-30");
  EXPECT_EQ(planWeek->snapshot().tense, PlanWeekTense::current);
  const PlanWeekContentModel& model = view->pastWeek()->model();
  ASSERT_EQ(model.days.size(), 5u);
  EXPECT_EQ(model.days[0].blocks.size(), 3u);
  EXPECT_EQ(model.days[0].blocks[0].planLabelName, "Work");
  EXPECT_EQ(model.days[0].blocks[2].planLabelName, "Writing & <b>notes</b>");
  EXPECT_FALSE(model.days[1].blocks[0].planLabelID);  // cleared, though its calendar is bound
  EXPECT_TRUE(view->pastWeek()->weekCanvas()->isVisible());
  EXPECT_FALSE(view->pastWeek()->selector()->isVisible());
  grabBoth(*view, QStringLiteral("plan-this-week"));

  view->controls()->previousButton()->click();
  settle(*view);
  EXPECT_EQ(view->pastWeek()->model().weekStart, "2024-12-23");
  EXPECT_EQ(planWeek->snapshot().tense, PlanWeekTense::past);
  EXPECT_EQ(view->pastWeek()->chart()->model().tense, PlanWeekTense::past);
  grabBoth(*view, QStringLiteral("plan-past-week"));

  view->controls()->nextButton()->click();
  view->controls()->nextButton()->click();
  settle(*view);
  EXPECT_FALSE(view->pastWeek()->isVisible());
  EXPECT_FALSE(planWeek->isObserving());
}

TEST_F(PlanWeekContentViewTest, TheNarrowPageShowsOneDayAndTheSelectorMovesIt) {
  storeWeek(kPastMonday, 1);
  auto view = makeView(770, 700);
  view->controls()->previousButton()->click();
  settle(*view);
  PlanWeekContentView& content = *view->pastWeek();
  EXPECT_EQ(content.shownLayout(), PlanWeekLayout::dayBesideChart);
  EXPECT_FALSE(content.weekCanvas()->isVisible());
  ASSERT_TRUE(content.selector()->isVisible());
  ASSERT_TRUE(content.dayCanvas()->isVisible());
  // This week opens on today, and today's button is the selected one.
  EXPECT_EQ(content.dayCanvas()->day().day, "2025-01-03");
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(content.selector()->buttons().back())->state().selected);
  content.selector()->buttons().front()->click();
  settle(*view);
  EXPECT_EQ(content.dayCanvas()->day().day, "2024-12-30");
  grabBoth(*view, QStringLiteral("plan-this-week-minimum"));

  const auto& buttons = content.selector()->buttons();
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_EQ(buttons[0]->accessibleName(), QStringLiteral("Show Monday"));
  buttons[2]->click();
  settle(*view);
  EXPECT_EQ(content.dayCanvas()->day().day, "2025-01-01");
  QAccessibleInterface* chosen = QAccessible::queryAccessibleInterface(buttons[2]);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->role(), QAccessible::Button);
  EXPECT_TRUE(chosen->state().selected);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(buttons[0])->state().selected);
  // The day is one element named by its sentence, with a labelling action
  // per block only when the page offers labelling.
  QAccessibleInterface* day = QAccessible::queryAccessibleInterface(content.dayCanvas());
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->childCount(), 0);
  EXPECT_TRUE(day->text(QAccessible::Name).startsWith(QStringLiteral("Wednesday")))
      << day->text(QAccessible::Name).toStdString();

  // The arrow keys walk the buttons; Space picks the focused one.
  view->activateWindow();
  buttons[2]->setFocus(Qt::TabFocusReason);
  press(buttons[2], Qt::Key_Right);
  EXPECT_TRUE(buttons[3]->hasFocus() || !view->isActiveWindow());
  press(buttons[3], Qt::Key_Left);
  press(buttons[2], Qt::Key_Left);
  press(buttons[1], Qt::Key_Space);
  settle(*view);
  EXPECT_EQ(content.dayCanvas()->day().day, "2024-12-31");

  // Below 620 points the chart goes under the day.
  view->resize(560, 700);
  settle(*view);
  EXPECT_EQ(content.shownLayout(), PlanWeekLayout::dayAboveChart);
  EXPECT_GT(content.chart()->geometry().top(), content.dayCanvas()->geometry().bottom());
}

TEST_F(PlanWeekContentViewTest, EveryChartFoldsTogetherAndTheChoiceIsStored) {
  storeWeek(kPastMonday, 1);
  auto view = makeView(1194, 860);
  view->controls()->previousButton()->click();
  settle(*view);
  PlanLabelChartView& chart = *view->pastWeek()->chart();
  ASSERT_FALSE(chart.model().rows.empty());
  EXPECT_EQ(chart.caption()->text(),
            QStringLiteral("Hours planned for each label. The darker part is already behind you."));
  QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(chart.heading());
  EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("By label"));
  EXPECT_EQ(heading->text(QAccessible::Value), QStringLiteral("Expanded"));
  const QString firstRow = chart.rows().front()->accessibleName();
  EXPECT_TRUE(firstRow.contains(QStringLiteral(" planned, "))) << firstRow.toStdString();
  chart.heading()->click();
  settle(*view);
  EXPECT_TRUE(chart.isCollapsed());
  EXPECT_TRUE(view->chart()->isCollapsed());  // next week's chart too
  EXPECT_EQ(heading->text(QAccessible::Value), QStringLiteral("Collapsed"));
  for (int i = 0; i < 400 && chart.isFolding(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QApplication::processEvents();
  }
  grabBoth(*view, QStringLiteral("plan-chart-folded"));
  const auto stored = rig.database.queue().read([](Connection& c) {
    return c.queryText("SELECT value FROM meta WHERE key = 'planLabelChartCollapsed'", {});
  });
  EXPECT_EQ(stored, "1");
}

TEST_F(PlanWeekContentViewTest, TheFilterBarOffersTheShownWeeksCalendarsAndFiltersThatWeek) {
  storeWeek(kPastMonday, 1);
  CalendarEventData work, home;
  work.calendarID = "work";
  work.calendarTitle = "Work";
  home.calendarID = "home";
  home.calendarTitle = "Home & <i>garden</i>";
  names.update({work, home});
  auto view = makeView(1194, 860);
  view->controls()->previousButton()->click();
  settle(*view);
  QToolButton* calendars = view->controls()->calendarMenu();
  ASSERT_TRUE(calendars->isVisible());
  auto titles = [&] {
    QStringList shown;
    for (QAction* action : calendars->menu()->actions())
      shown << action->text() + (action->isChecked() ? QStringLiteral(" [x]") : QString());
    return shown;
  };
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Home && <i>garden</i> [x]"), QStringLiteral("Work [x]")}));
  EXPECT_EQ(calendars->accessibleName(), QStringLiteral("All calendars"));

  // Hiding a calendar is stored and filters the shown week.
  calendars->menu()->actions().front()->trigger();
  settle(*view);
  EXPECT_EQ(view->pastWeek()->model().filter.hiddenCalendarIDs, std::set<std::string>{"home"});
  EXPECT_EQ(view->pastWeek()->model().days[0].blocks.size(), 2u);
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Home && <i>garden</i>"), QStringLiteral("Work [x]")}));
  EXPECT_EQ(calendars->accessibleName(), QStringLiteral("1 of 2 calendars"));

  // A week with only one of the calendars offers only that one.
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
        "attendee_count, availability, self_organized, response_status, updated_at) VALUES (500, 'k500', "
        "'work', 'src', 'Review', '[]', 1734944400000, 1734948000000, '2024-12-23', 2, 'busy', 1, "
        "'accepted', 0)");
  });
  view->controls()->previousButton()->click();
  settle(*view);
  EXPECT_EQ(view->pastWeek()->model().weekStart, "2024-12-23");
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Work [x]")});
}

TEST_F(PlanWeekContentViewTest, DaysSwapInAndTheChartFoldsWithMotionAndAtOnceWithReduceMotion) {
  storeWeek(kPastMonday, 1);
  auto view = makeView(770, 700);
  view->controls()->previousButton()->click();
  settle(*view);
  PlanWeekContentView& content = *view->pastWeek();
  PlanLabelChartView& chart = *content.chart();
  ASSERT_TRUE(content.dayCanvas()->isVisible());
  ASSERT_FALSE(chart.isCollapsed());
  auto finish = [&](auto running) {
    for (int i = 0; i < 400 && running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      QApplication::processEvents();
    }
    EXPECT_FALSE(running());
  };
  for (const bool still : {false, true}) {
    SCOPED_TRACE(still);
    DesktopAppearance desktop = theme.desktop();
    desktop.reduceMotion = still;
    theme.setDesktopAppearance(desktop);
    settle(*view);
    const std::string before = content.dayCanvas()->day().day;
    content.selector()->buttons()[still ? 1 : 3]->click();
    view->renderNow();
    EXPECT_NE(content.dayCanvas()->day().day, before);
    EXPECT_EQ(content.dayCanvas()->isSwapping(), !still);
    finish([&] { return content.dayCanvas()->isSwapping(); });

    // Folding: the spoken state changes at once, the content and the
    // chevron follow over the animation.
    chart.heading()->click();
    EXPECT_TRUE(chart.heading()->isCollapsed());
    EXPECT_EQ(chart.isFolding(), !still);
    if (!still) {
      EXPECT_TRUE(chart.rows().front()->isVisibleTo(&chart));  // still shrinking
    }
    finish([&] { return chart.isFolding(); });
    settle(*view);
    EXPECT_FALSE(chart.rows().front()->isVisibleTo(&chart));
    EXPECT_EQ(chart.heading()->chevronTurn(), 1.0);
    chart.heading()->click();
    EXPECT_EQ(chart.isFolding(), !still);
    finish([&] { return chart.isFolding(); });
    settle(*view);
    EXPECT_TRUE(chart.rows().front()->isVisibleTo(&chart));
    EXPECT_EQ(chart.heading()->chevronTurn(), 0.0);
    EXPECT_GT(chart.height(), chart.heading()->height() + 24);
  }
}

}  // namespace
}  // namespace orlune
