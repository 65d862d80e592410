// The home view with its real pages: the day page made once and moved from
// day to day, the page host made when another page is first shown, and the
// window grabbed light and dark at its full and its minimum size with a
// recorded day on screen (into ORLUNE_GRAB_DIR when set, to look at).

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "base/serial_executor.h"
#include "stores/store_test_support.h"
#include "stores/thing_store.h"
#include "stores/uncategorized_store.h"
#include "stores/work_roster_store.h"
#include "testing/qt_test_application.h"
#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/history/day/views/history_empty_day_card_view.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/home_view_rules.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/home_shell_view.h"
#include "ui/shell/views/home_view.h"
#include "ui/shell/views/navigation_rail.h"
#include "ui/shell/views/page_host.h"

namespace orlune {
namespace {

constexpr std::int64_t kPagesNow = 1'709'650'800'000;     // Tuesday 2024-03-05 15:00 UTC
constexpr std::int64_t kPagesMarch5 = 1'709'596'800'000;  // 2024-03-05 00:00 UTC
constexpr std::int64_t kPagesMinute = 60'000;

struct HomeViewPagesRig {
  HomeViewPagesRig() {
    testing::qtTestApplication();
    theme.follow(desktop);
    recordDay();
  }

  // A working morning and afternoon: code, reading, a chat, more code.
  void recordDay() {
    struct Block {
      int from;
      int to;
      const char* app;
      const char* bundle;
      const char* title;
      const char* category;
    };
    const Block blocks[] = {
        {9 * 60, 10 * 60 + 30, "Text Editor", "org.example.editor", "planner.cpp", "Development"},
        {10 * 60 + 30, 11 * 60 + 10, "Web Browser", "org.example.browser", "SQLite query planner",
         "Research"},
        {11 * 60 + 10, 11 * 60 + 25, "Chat", "org.example.chat", "team", "Communication"},
        {11 * 60 + 25, 12 * 60 + 30, "Text Editor", "org.example.editor", "planner_test.cpp", "Development"},
        {13 * 60 + 30, 14 * 60 + 40, "Text Editor", "org.example.editor", "schedule.cpp", "Development"},
    };
    stores.write([&](Connection& c) {
      for (const Block& b : blocks) {
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, "
            "activity_type, "
            "day) VALUES (?, ?, ?, ?, ?, ?, 'app', '2024-03-05')",
            kPagesMarch5 + b.from * kPagesMinute, kPagesMarch5 + b.to * kPagesMinute, std::string(b.app),
            std::string(b.bundle), std::string(b.title), std::string(b.category));
      }
    });
  }

  // With `finishOnboarding`, onboarding is pending and its finish lands there.
  std::unique_ptr<HomeView> make(std::function<void()>* finishOnboarding = nullptr) {
    HomeView::Dependencies deps{theme, selection, uncategorized, metaWrites};
    deps.now = [] { return kPagesNow; };
    deps.calendar = [] { return Calendar::utc(); };
    deps.onboardingCompleted = finishOnboarding == nullptr;
    if (finishOnboarding) {
      deps.makeOnboarding = [finishOnboarding](std::function<void()> finish) {
        *finishOnboarding = std::move(finish);
        return new QWidget();
      };
    }
    deps.makeDayPage = [this](const std::string& day, QWidget* parent) {
      ++dayPagesMade;
      return new DayPageView(day,
                             DayPageEnvironment{context, theme, [] { return Calendar::utc(); },
                                                [] { return kPagesNow; }, nullptr, &selection},
                             parent);
    };
    deps.makePageHost = [this](QWidget* parent) {
      ++pageHostsMade;
      return new PageHost(PageHost::Context{selection, roster, things, {}}, {}, parent);
    };
    return std::make_unique<HomeView>(std::move(deps));
  }

  void settle() {
    for (int round = 0; round < 30; ++round) {
      QCoreApplication::processEvents();
      background.submit([] {}).wait();
      if (stores.deliver() == 0) {
        QCoreApplication::processEvents();
        if (stores.deliver() == 0) return;
      }
    }
  }

  testing::StoreTestRig stores;
  ValueObservationContext context = stores.context();
  SerialExecutor background{"home-view-pages"};
  QtTheme qt;
  LiveTheme theme{qt};
  FixedDesktopAppearanceSource desktop;
  HistorySelectionStore selection{HistorySelection::dayPage("2024-03-05"), SettingsSection{},
                                  [] { return std::string("2024-03-05"); }};
  UncategorizedStore uncategorized{context, {}};
  ThingStore things{context, [] { return Calendar::utc(); }, {}};
  WorkRosterStore roster{WorkRosterStore::Dependencies{
      context, [] { return Calendar::utc(); }, [] { return kPagesNow; }, {}, {}, {}}};
  ShellMetaWrites metaWrites{stores.database.queue(), background, stores.mainExecutor};
  int dayPagesMade = 0;
  int pageHostsMade = 0;
};

// Under onboarding the hidden shell makes no page; when onboarding ends it
// makes the one the selection names, a selection made meanwhile included.
TEST(HomeViewPagesTest, OnboardingMakesNoPageOfTheHiddenShell) {
  HomeViewPagesRig rig;
  std::function<void()> finish;
  auto view = rig.make(&finish);
  EXPECT_TRUE(view->showsOnboarding());
  EXPECT_EQ(rig.dayPagesMade, 0);
  rig.selection.setCurrent(HistorySelection::streams());
  EXPECT_EQ(rig.pageHostsMade, 0);
  ASSERT_TRUE(finish);
  finish();
  rig.settle();
  ASSERT_FALSE(view->showsOnboarding());
  EXPECT_EQ(rig.dayPagesMade, 0);
  EXPECT_EQ(rig.pageHostsMade, 1);
  ASSERT_NE(view->pageHost(), nullptr);
  EXPECT_EQ(view->currentPage(), view->pageHost());
  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-05"));
  EXPECT_EQ(rig.dayPagesMade, 1);
}

TEST(HomeViewPagesTest, TheDayPageIsMadeOnceAndFollowsTheDayTheOtherPagesShareOneHost) {
  HomeViewPagesRig rig;
  auto view = rig.make();
  ASSERT_NE(view->dayPage(), nullptr);
  EXPECT_EQ(view->currentPage(), view->dayPage());
  EXPECT_EQ(view->pageHost(), nullptr);  // not before another page shows
  EXPECT_EQ(view->dayPage()->day(), "2024-03-05");

  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-04"));
  EXPECT_EQ(view->dayPage()->day(), "2024-03-04");
  rig.selection.setCurrent(HistorySelection::craft());
  ASSERT_NE(view->pageHost(), nullptr);
  EXPECT_EQ(view->currentPage(), view->pageHost());
  rig.selection.setCurrent(HistorySelection::streams());
  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-05"));
  EXPECT_EQ(view->currentPage(), view->dayPage());
  EXPECT_EQ(view->dayPage()->day(), "2024-03-05");
  EXPECT_EQ(rig.dayPagesMade, 1);
  EXPECT_EQ(rig.pageHostsMade, 1);
}

// Every name a screen reader finds below `widget`, depth first.
QStringList spokenNames(QWidget* widget) {
  QStringList names;
  std::vector<QAccessibleInterface*> stack{QAccessible::queryAccessibleInterface(widget)};
  while (!stack.empty()) {
    QAccessibleInterface* node = stack.back();
    stack.pop_back();
    if (node == nullptr) continue;
    if (const QString name = node->text(QAccessible::Name); !name.isEmpty()) names << name;
    for (int i = node->childCount() - 1; i >= 0; --i) stack.push_back(node->child(i));
  }
  return names;
}

TEST(HomeViewPagesTest, WhileTheDaysDetailShowsTheRailIsNotRead) {
  HomeViewPagesRig rig;
  auto view = rig.make();
  view->resize(1394, 938);
  view->show();
  rig.settle();
  DayPageView& page = *view->dayPage();
  ASSERT_TRUE(spokenNames(view.get()).contains(QStringLiteral("TODAY")));

  page.interaction().openDayDetail();
  const auto waitFor = [&](auto done) {
    for (int round = 0; round < 300 && !done(); ++round) {
      rig.settle();
      QTest::qWait(10);
    }
    return done();
  };
  ASSERT_TRUE(
      waitFor([&] { return page.detailOverlay() != nullptr && page.detailOverlay()->card()->isVisible(); }));
  EXPECT_TRUE(view->shell().railHiddenFromScreenReaders());
  // Tab goes round the detail without reaching the rail.
  QApplication::setActiveWindow(view.get());
  page.detailOverlay()->closeButton()->setFocus();
  for (int press = 0; press < 12; ++press) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << press;
    QTest::keyClick(focus, press < 6 ? Qt::Key_Tab : Qt::Key_Backtab);
    EXPECT_FALSE(view->rail().isAncestorOf(QApplication::focusWidget())) << press;
  }
  const QStringList open = spokenNames(view.get());
  EXPECT_TRUE(open.contains(QStringLiteral("Day details"))) << open.join(QStringLiteral(" | ")).toStdString();
  for (const char* hidden : {"Navigation", "TODAY", "STREAMS", "SETTINGS", "Selected day summary"})
    EXPECT_FALSE(open.contains(QString::fromLatin1(hidden))) << hidden;

  // Closing gives the rail back to screen readers.
  page.requestDetailClose();
  ASSERT_TRUE(waitFor([&] { return page.detailOverlay() == nullptr; }));
  EXPECT_FALSE(view->shell().railHiddenFromScreenReaders());
  const QStringList closed = spokenNames(view.get());
  EXPECT_TRUE(closed.contains(QStringLiteral("TODAY")));
  EXPECT_TRUE(closed.contains(QStringLiteral("Selected day summary")));
}

TEST(HomeViewPagesTest, TheWindowShowsTheRecordedDayInLightAndDarkAtItsSizes) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  for (const bool dark : {false, true}) {
    for (const WindowSize size : {kHistoryWindowContentSize, kHistoryWindowMinimumSize}) {
      SCOPED_TRACE(::testing::Message() << dark << " " << size.width);
      HomeViewPagesRig rig;
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      auto view = rig.make();
      view->resize(size.width, size.height);
      view->show();
      rig.settle();
      ASSERT_TRUE(view->dayPage()->model().has_value());
      EXPECT_FALSE(view->dayPage()->emptyDayCard()->isVisible());  // the day has activity
      const QImage image = view->grab().toImage();
      EXPECT_EQ(image.size(), QSize(size.width, size.height));
      EXPECT_EQ(view->dayPage()->model()->day, "2024-03-05");
      // The day's tab is filled with the highlight colour on the strip.
      int highlighted = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = HomeViewMetrics::railWidth; x < size.width; ++x) {
          const QColor pixel = image.pixelColor(x, y);
          if (pixel.blue() - pixel.red() > 80) ++highlighted;
        }
      }
      EXPECT_GT(highlighted, 1000);
      if (folder != nullptr && *folder != '\0') {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        image.save(QDir(QString::fromLocal8Bit(folder))
                       .filePath(QStringLiteral("main-window-%1-%2x%3.png")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width)
                                     .arg(size.height)));
      }
    }
  }
}

}  // namespace
}  // namespace orlune
