#include "ui/history/day/views/day_page_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "day_page_test_support.h"
#include "stores/day_store.h"
#include "testing/contrast_check.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/history/day/views/history_date_strip_view.h"
#include "ui/history/day/views/history_day_summary_card_view.h"
#include "ui/history/day/views/history_empty_day_card_view.h"
#include "ui/history/day/views/history_insight_gutter_control.h"
#include "ui/history/day/views/history_insight_gutter_view.h"

namespace orlune {
namespace {

using namespace day_page_test;

constexpr std::int64_t kMarch4 = kDayPageMarch5 - kDayPageDayMs;

TEST(DayPageViewTest, FirstValueFollowsTheFrameAndAnEmptyDayShowsItsCard) {
  DayPageRig rig("2024-03-03");
  rig.stores.write(
      [](Connection& c) { insertDayPageBlock(c, kMarch4 + 3'600'000, kMarch4 + 7'200'000, "2024-03-04"); });
  EXPECT_FALSE(rig.page->model());  // nothing read before the page shows
  rig.show();
  ASSERT_TRUE(rig.page->model());
  EXPECT_EQ(rig.page->model()->day, "2024-03-03");
  EXPECT_FALSE(rig.page->model()->hasChronology());
  EXPECT_TRUE(rig.page->emptyDayCard()->isVisibleTo(rig.page.get()));
  EXPECT_FALSE(rig.page->emptyDayCard()->isToday());
  EXPECT_EQ(rig.page->emptyDayCard()->accessibleName(), "No activity recorded");
  // Sunday 3 lies before the first recorded day and Monday 4 starts the strip.
  EXPECT_EQ(rig.page->dateStrip()->cells().front()->tab().day, "2024-02-26");
  EXPECT_FALSE(rig.page->dateStrip()->cells().back()->isEnabled());

  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-04"));
  rig.settle();
  EXPECT_EQ(rig.page->model()->presentation.blockCount, 1);
  EXPECT_FALSE(rig.page->emptyDayCard()->isVisibleTo(rig.page.get()));

  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-05"));
  rig.settle();
  EXPECT_TRUE(rig.page->model()->isToday());
  EXPECT_TRUE(rig.page->emptyDayCard()->isToday());
  EXPECT_EQ(rig.page->emptyDayCard()->accessibleName(), "Your day is just getting started");
}

TEST(DayPageViewTest, ADayNotReadYetShowsNoEmptyDayInTheGutter) {
  DayPageRig rig("2024-03-04");
  rig.stores.write(
      [](Connection& c) { insertDayPageBlock(c, kMarch4 + 3'600'000, kMarch4 + 7'200'000, "2024-03-04"); });
  const QWidget* page = rig.page.get();
  const HistoryDaySummaryCardView* card = rig.page->insightGutter()->summaryCard();
  // Shown, but the store has delivered nothing yet.
  rig.page->resize(1194, 938);
  rig.page->show();
  QCoreApplication::processEvents();
  ASSERT_FALSE(rig.page->model());
  EXPECT_FALSE(card->isVisibleTo(page));
  EXPECT_FALSE(rig.page->emptyDayCard()->isVisibleTo(page));

  rig.settle();
  EXPECT_TRUE(card->isVisibleTo(page));
  EXPECT_EQ(card->accessibleName(), "Selected day summary");

  // Another day whose read outlasts the moment the day shown before stays:
  // its summary goes with it, and the new day's comes with its read.
  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-03"));
  QTest::qWait(400);
  EXPECT_FALSE(card->isVisibleTo(page));
  rig.settle();
  EXPECT_TRUE(card->isVisibleTo(page));
  EXPECT_EQ(card->accessibleName(), "No activity recorded");
}

TEST(DayPageViewTest, ChoosingADayKeepsTheStoreAndGutterAndTheFutureStaysInert) {
  DayPageRig rig("2024-03-04");
  rig.stores.write(
      [](Connection& c) { insertDayPageBlock(c, kMarch4 + 3'600'000, kMarch4 + 7'200'000, "2024-03-04"); });
  rig.show();
  DayStore* store = &rig.page->dayStore();
  QSignalSpy chosen(rig.page.get(), &DayPageView::daySelected);
  const auto& cells = rig.page->dateStrip()->cells();
  cells[1]->click();  // Tuesday 5, today
  rig.settle();
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage("2024-03-05"));
  EXPECT_EQ(rig.page->day(), "2024-03-05");
  EXPECT_EQ(rig.page->model()->day, "2024-03-05");
  EXPECT_EQ(&rig.page->dayStore(), store);
  EXPECT_EQ(rig.page->dayStore().day(), "2024-03-05");
  EXPECT_TRUE(cells[1]->isChecked());
  EXPECT_FALSE(cells[0]->isChecked());

  cells[2]->click();  // Wednesday 6 has not come
  rig.settle();
  EXPECT_EQ(rig.page->day(), "2024-03-05");
  EXPECT_EQ(chosen.size(), 1);
}

// A day's model shows on the turn after its build; one built and not shown
// yet when another day is chosen never shows, not even for a turn.
TEST(DayPageViewTest, AModelNotShownYetNeverShowsAfterAnotherDayIsChosen) {
  DayPageRig rig("2024-03-05");
  rig.stores.write([](Connection& c) {
    insertDayPageBlock(c, kMarch4 + 3'600'000, kMarch4 + 7'200'000, "2024-03-04");
    insertDayPageBlock(c, kDayPageMarch5 + 3'600'000, kDayPageMarch5 + 7'200'000, "2024-03-05");
  });
  rig.show();
  ASSERT_EQ(rig.page->model()->presentation.blockCount, 1);
  std::vector<std::string> shown;
  QObject::connect(rig.page.get(), &DayPageView::modelChanged, [&] {
    shown.push_back(rig.page->model()->day + "/" +
                    std::to_string(rig.page->model()->presentation.blockCount));
  });

  LiveBlock open;
  open.start = kDayPageMarch5 + 7'200'000;
  open.appName = "Terminal";
  open.bundleID = "org.terminal";
  rig.page->setOpenBlock(open);
  const int builds = rig.page->builds();
  QCoreApplication::processEvents();
  ASSERT_EQ(rig.page->builds(), builds + 1);
  EXPECT_TRUE(shown.empty());  // built, not shown yet
  rig.page->setDay("2024-03-04");
  rig.settle();
  EXPECT_EQ(shown, (std::vector<std::string>{"2024-03-04/1"}));

  // Without another day chosen, the built model shows.
  rig.page->setDay("2024-03-05");
  rig.settle();
  shown.clear();
  rig.page->setOpenBlock(std::nullopt);
  rig.settle();
  rig.page->setOpenBlock(open);
  rig.settle();
  EXPECT_EQ(shown, (std::vector<std::string>{"2024-03-05/1", "2024-03-05/2"}));
}

// Counts what the window says to screen readers from now on: each text
// shows the window's announcer afresh.
struct SaidCounter : QObject {
  explicit SaidCounter(QWidget* window) {
    announceToScreenReader(window, QStringLiteral("ready"));
    announcer = window->window()->findChild<QWidget*>(QStringLiteral("screenReaderAnnouncement"));
    if (announcer != nullptr) announcer->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++count;
    return false;
  }
  QWidget* announcer = nullptr;
  int count = 0;
};

// A week step tells a screen reader the week and the day it reached, once,
// after the page has settled. The keyboard stays on the step; when the step
// goes (the first recorded week or the current one reached) it moves to the
// day on screen, not out of the strip.
TEST(DayPageViewTest, AWeekStepIsAnnouncedAndTheKeyboardStaysInTheStrip) {
  DayPageRig rig("2024-03-04");
  rig.stores.write([](Connection& c) {
    insertDayPageBlock(c, kMarch4 - 13 * kDayPageDayMs, kMarch4 - 13 * kDayPageDayMs + 3'600'000,
                       "2024-02-20");  // the first recorded day, a Tuesday
    insertDayPageBlock(c, kMarch4 + 3'600'000, kMarch4 + 7'200'000, "2024-03-04");
  });
  rig.show();
  QApplication::setActiveWindow(rig.page.get());
  HistoryDateStripView* strip = rig.page->dateStrip();
  HistoryWeekStepButton* back = strip->previousButton();
  HistoryWeekStepButton* forward = strip->nextButton();
  SaidCounter said(rig.page.get());
  ASSERT_NE(said.announcer, nullptr);
  const auto press = [&rig](QWidget* step) {
    QTest::keyClick(step, Qt::Key_Return);
    rig.settle();
  };
  const auto heard = [&](const QString& text) {
    return QTest::qWaitFor([&] { return lastScreenReaderAnnouncement(rig.page.get()) == text; }, 3000);
  };
  const auto focusedCell = [strip]() -> QString {
    for (const HistoryDateCellButton* cell : strip->cells())
      if (cell->hasFocus()) return cell->accessibleName();
    return {};
  };

  back->setFocus(Qt::TabFocusReason);
  press(back);
  EXPECT_EQ(rig.page->day(), "2024-02-26");
  EXPECT_TRUE(heard(QStringLiteral("Week of Feb 26 - Mar 3, Monday, February 26")))
      << lastScreenReaderAnnouncement(rig.page.get()).toStdString();
  EXPECT_TRUE(back->hasFocus());
  EXPECT_EQ(back->accessibleName(), QStringLiteral("Previous week, Feb 19 - 25"));

  press(back);  // into the first recorded week, which has no week before it
  EXPECT_EQ(rig.page->day(), "2024-02-20");
  EXPECT_FALSE(back->isVisibleTo(strip));
  EXPECT_EQ(focusedCell(), QStringLiteral("Tuesday, 20"));
  EXPECT_TRUE(heard(QStringLiteral("Week of Feb 19 - 25, Tuesday, February 20")));
  EXPECT_EQ(said.count, 2);

  // Two steps forward in a row end on what the page shows last.
  forward->setFocus(Qt::TabFocusReason);
  press(forward);
  EXPECT_EQ(rig.page->day(), "2024-02-27");
  press(forward);  // into this week: no week after it
  EXPECT_EQ(rig.page->day(), "2024-03-05");
  EXPECT_FALSE(forward->isVisibleTo(strip));
  EXPECT_EQ(focusedCell(), QStringLiteral("Tuesday, 5"));
  EXPECT_TRUE(heard(QStringLiteral("Week of Mar 4 - 10, Tuesday, March 5")));
}

TEST(DayPageViewTest, TheGutterChangesOnlyOnceTheChoiceIsStored) {
  DayPageRig rig;
  rig.show();
  EXPECT_FALSE(rig.page->isGutterCollapsed());
  EXPECT_EQ(rig.page->gutterColumn()->width(), 200);
  const int chronologyWidth = rig.page->chronologyColumn()->width();

  rig.page->gutterControl()->click();
  EXPECT_FALSE(rig.page->gutterControl()->isCollapsed());  // asked, not yet stored
  rig.settle();
  EXPECT_TRUE(rig.page->isGutterCollapsed());
  EXPECT_EQ(MetaStore(rig.stores.database.queue()).read(MetaKey::historyInsightGutterCollapsed),
            std::optional<std::string>("1"));
  EXPECT_EQ(rig.page->gutterControl()->accessibleName(), "Show insights");
  // The column narrows with the spring.
  for (int round = 0; round < 300 && rig.page->isGutterResizing(); ++round) QTest::qWait(10);
  rig.settle();
  EXPECT_EQ(rig.page->gutterColumn()->width(), 32);
  EXPECT_EQ(rig.page->chronologyColumn()->width(), chronologyWidth + 168);

  // Another page of the same database starts collapsed.
  DayPageView again("2024-03-04", rig.environment());
  rig.settle();
  EXPECT_TRUE(again.isGutterCollapsed());
}

TEST(DayPageViewTest, LiveStateReachesTheStoreAndUnchangedTicksDoNotRepaint) {
  DayPageRig rig("2024-03-05");
  rig.stores.write([](Connection& c) {
    insertDayPageBlock(c, kDayPageMarch5 + 3'600'000, kDayPageMarch5 + 7'200'000, "2024-03-05");
  });
  // Observed since before the day began, so today can have coverage.
  MetaStore(rig.stores.database.queue())
      .write(MetaKey::observationRecordSince, std::to_string(kDayPageMarch5 - kDayPageDayMs));
  rig.show();
  const int changes = rig.page->modelChanges();
  LiveBlock open;
  open.start = kDayPageMarch5 + 7'200'000;
  open.appName = "Terminal";
  open.bundleID = "org.terminal";
  rig.page->setOpenBlock(open);
  EXPECT_EQ(rig.page->dayStore().openBlock(), std::optional<LiveBlock>(open));  // not waiting for the tick
  rig.settle();
  EXPECT_EQ(rig.page->model()->presentation.blockCount, 2);
  EXPECT_EQ(rig.page->modelChanges(), changes + 1);

  // Not recording: no coverage at all. Several announcements in one turn
  // build once; the same inputs repaint nothing.
  EXPECT_FALSE(rig.page->model()->presentation.coverage);
  rig.page->setRecording(true);
  rig.page->setCoverageReconciliation(LiveCoverageReconciliation::ready());
  rig.settle();
  EXPECT_EQ(rig.page->modelChanges(), changes + 2);
  ASSERT_TRUE(rig.page->model()->presentation.coverage);
  rig.page->setOpenBlock(open);
  rig.page->setRecording(true);
  rig.settle();
  EXPECT_EQ(rig.page->modelChanges(), changes + 2);

  rig.page->hide();
  EXPECT_FALSE(rig.page->dayStore().isObservingDay());
  rig.page->show();
  rig.settle();
  EXPECT_TRUE(rig.page->dayStore().isObservingDay());
}

// A switch of windows tells the page of a new open block, the recording and
// its coverage in one turn: the page builds once, into what it would show
// after a build for each.
TEST(DayPageViewTest, ChangesWithinOneTurnBuildOnceIntoWhatABuildForEachShows) {
  const auto pageOfToday = [] {
    auto rig = std::make_unique<DayPageRig>("2024-03-05");
    rig->stores.write([](Connection& c) {
      insertDayPageBlock(c, kDayPageMarch5 + 3'600'000, kDayPageMarch5 + 7'200'000, "2024-03-05");
    });
    MetaStore(rig->stores.database.queue())
        .write(MetaKey::observationRecordSince, std::to_string(kDayPageMarch5 - kDayPageDayMs));
    rig->show();
    return rig;
  };
  LiveBlock open;
  open.start = kDayPageMarch5 + 7'200'000;
  open.appName = "Terminal";
  open.bundleID = "org.terminal";
  const std::vector<std::function<void(DayPageView&)>> changes = {
      [&](DayPageView& page) { page.setOpenBlock(open); },
      [](DayPageView& page) { page.setRecording(true); },
      [](DayPageView& page) { page.setCoverageReconciliation(LiveCoverageReconciliation::ready()); },
      [](DayPageView& page) {
        page.setPendingUnobservedIntervals({{kDayPageMarch5 + 7'200'000, kDayPageMarch5 + 7'260'000}});
      },
  };

  auto each = pageOfToday();
  const int eachBuilds = each->page->builds();
  for (const auto& change : changes) {
    change(*each->page);
    each->settle();
  }
  EXPECT_EQ(each->page->builds(), eachBuilds + static_cast<int>(changes.size()));

  auto together = pageOfToday();
  const int togetherBuilds = together->page->builds();
  const int togetherChanges = together->page->modelChanges();
  for (const auto& change : changes) change(*together->page);
  together->settle();
  EXPECT_EQ(together->page->builds(), togetherBuilds + 1);
  EXPECT_EQ(together->page->modelChanges(), togetherChanges + 1);
  ASSERT_TRUE(together->page->model() && each->page->model());
  EXPECT_EQ(*together->page->model(), *each->page->model());
  EXPECT_EQ(together->page->rows(), each->page->rows());
  EXPECT_EQ(together->page->model()->presentation.blockCount, 2);
}

// The page in both appearances at the window's default and minimum widths
// (less the navigation rail), for today, a past day and an empty day.
TEST(DayPageViewTest, GrabsInBothAppearancesAtBothWidths) {
  struct Shot {
    const char* name;
    const char* day;
  };
  for (const Shot shot :
       {Shot{"today", "2024-03-05"}, Shot{"past", "2024-03-04"}, Shot{"empty", "2024-03-01"}}) {
    for (const bool dark : {false, true}) {
      for (const int width : {1194, 770}) {
        DayPageRig rig(shot.day);
        rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
        rig.stores.write([](Connection& c) {
          insertDayPageBlock(c, kMarch4 + 3'600'000, kMarch4 + 7'200'000, "2024-03-04");
          insertDayPageBlock(c, kDayPageMarch5 + 3'600'000, kDayPageMarch5 + 7'200'000, "2024-03-05");
        });
        rig.show(QSize(width, 938));
        ASSERT_TRUE(rig.page->model());
        // At the narrowest window the week steps stay beside the days.
        auto* strip = rig.page->findChild<HistoryDateStripView*>();
        ASSERT_NE(strip, nullptr);
        for (const QWidget* step :
             {static_cast<QWidget*>(strip->previousButton()), static_cast<QWidget*>(strip->nextButton())}) {
          if (!step->isVisible()) continue;
          for (const HistoryDateCellButton* cell : strip->cells()) {
            if (cell->isVisible()) {
              EXPECT_FALSE(step->geometry().intersects(cell->geometry())) << width;
            }
          }
        }
        const QImage image = rig.page->grab().toImage();
        EXPECT_EQ(image.width(), width);
        keepDayPageGrab(image, QStringLiteral("day-page-%1-%2-%3")
                                   .arg(QString::fromLatin1(shot.name))
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                   .arg(width));
      }
    }
  }
}

// Every text of the strip and the page's own controls reads at 4.5:1 in
// both appearances, with and without increased contrast; the selected day
// too. Measured on the grabbed pictures.
TEST(DayPageViewTest, TextsMeetTheirContrastInEveryAppearance) {
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " increased " << increased);
      DayPageRig rig("2024-03-05");
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      rig.theme.setDesktopAppearance(desktop);
      rig.stores.write([](Connection& c) {
        insertDayPageBlock(c, kDayPageMarch5 + 3'600'000, kDayPageMarch5 + 7'200'000, "2024-03-05");
      });
      rig.show(QSize(770, 938));
      const QImage image = rig.page->grab().toImage();
      auto* strip = rig.page->findChild<HistoryDateStripView*>();
      ASSERT_NE(strip, nullptr);
      std::vector<const QWidget*> steps;
      for (const QWidget* step :
           {static_cast<QWidget*>(strip->previousButton()), static_cast<QWidget*>(strip->nextButton())})
        steps.push_back(step);
      // The days not selected paint their own texts on the page.
      for (const HistoryDateCellButton* cell : strip->cells()) {
        if (cell->isEnabled() && !cell->isChecked()) steps.push_back(cell);
      }
      for (const auto& shortfall : testing::contrastShortfalls(*rig.page, image, 4.5, steps)) {
        ADD_FAILURE() << shortfall.what.toStdString() << ": "
                      << testing::describeContrast(shortfall.measured).toStdString();
      }
      // The selected day's texts on its fill.
      for (const HistoryDateCellButton* cell : strip->cells()) {
        if (!cell->isChecked()) continue;
        const auto measured = testing::measuredContrast(
            image, testing::grabRectOf(*rig.page, *cell, image.devicePixelRatio())
                       .adjusted(0, static_cast<int>(20 * image.devicePixelRatio()), 0, 0));
        EXPECT_GE(measured.ratio, 4.5) << testing::describeContrast(measured).toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace orlune
