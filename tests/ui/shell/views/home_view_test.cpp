#include "ui/shell/views/home_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "stores/observation_retry_timer.h"
#include "stores/uncategorized_store.h"
#include "testing/database/migrated_test_database.h"
#include "testing/focus_ring_check.h"
#include "testing/qt_test_application.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_window.h"

namespace orlune {
namespace {

QApplication& homeViewTestApp() { return testing::qtTestApplication(); }

void homeViewKeep(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

class HomeViewNoRetry final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds, std::function<void()>) override {}
};

// 2024-03-08 12:00 and 2024-03-09 00:00:30 UTC.
constexpr std::int64_t kNoon = 1'709'899'200'000;
constexpr std::int64_t kAfterMidnight = 1'709'942'430'000;

// A home view over a migrated database, its stores and a fixed desktop.
struct HomeViewRig {
  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  HomeViewNoRetry retry;
  SerialExecutor background{"home-view-test"};
  QtTheme qt;
  LiveTheme theme{qt};
  FixedDesktopAppearanceSource desktop;
  std::int64_t now = kNoon;
  HistorySelectionStore selection{HistorySelection::dayPage("2024-03-08"), SettingsSection{},
                                  [] { return std::string("2024-03-08"); }};
  UncategorizedStore uncategorized{ValueObservationContext{database.queue(), main, retry, nullptr}, {}};
  ShellMetaWrites metaWrites{database.queue(), background, main};

  HomeViewRig() {
    homeViewTestApp();
    theme.follow(desktop);
  }

  std::unique_ptr<HomeView> make(bool onboardingCompleted = true,
                                 std::function<QWidget*(std::function<void()>)> onboarding = {},
                                 std::function<void()> completed = {}) {
    HomeView::Dependencies deps{theme, selection, uncategorized, metaWrites};
    deps.now = [this] { return now; };
    deps.calendar = [] { return Calendar::utc(); };
    deps.onboardingCompleted = onboardingCompleted;
    deps.makeOnboarding = std::move(onboarding);
    deps.onOnboardingCompleted = std::move(completed);
    return std::make_unique<HomeView>(std::move(deps));
  }

  void addOtherTime() {
    database.execute(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES "
        "(0, 120000, 'Files', 'org.example.files', 'Other', 'app', '1970-01-01')");
  }

  void settle() {
    background.submit([] {}).wait();
    main.runPending();
    QCoreApplication::processEvents();
  }
};

RailButton* railButton(HomeView& view, const char* name) {
  return view.rail().findChild<RailButton*>(QString::fromLatin1(name));
}

TEST(HomeViewTest, RailTapsNavigateAndSettingsTogglesBack) {
  HomeViewRig rig;
  auto view = rig.make();
  view->resize(1394, 938);
  EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("dayPage"));
  railButton(*view, "streams")->click();
  EXPECT_EQ(rig.selection.current(), HistorySelection::streams());
  EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("pageHost"));
  railButton(*view, "settings")->click();
  EXPECT_EQ(rig.selection.current(), HistorySelection::settings());
  railButton(*view, "goals")->click();
  EXPECT_EQ(rig.selection.settingsSection(), SettingsSection::of(SettingsSection::Body::goals));
  railButton(*view, "settings")->click();
  EXPECT_EQ(rig.selection.current(), HistorySelection::streams());
  // TODAY on an earlier day goes to today; on today it does nothing.
  rig.selection.setCurrent(HistorySelection::dayPage("2024-03-01"));
  railButton(*view, "today")->click();
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage("2024-03-08"));
  int changes = 0;
  const auto id = rig.selection.addObserver([&](HistorySelectionStore::Field) { ++changes; });
  railButton(*view, "today")->click();
  EXPECT_EQ(changes, 0);
  rig.selection.removeObserver(id);
  rig.settle();
  EXPECT_EQ(rig.database.text("SELECT value FROM meta WHERE key = 'lastSettingsSection'"), "goals");
}

TEST(HomeViewTest, TheKeyboardReachesAndPressesEveryItem) {
  HomeViewRig rig;
  auto view = rig.make();
  view->resize(1394, 938);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  RailButton* streams = railButton(*view, "streams");
  streams->setFocus(Qt::TabFocusReason);
  QTest::keyClick(streams, Qt::Key_Return);
  EXPECT_EQ(rig.selection.current(), HistorySelection::streams());
  RailButton* craft = railButton(*view, "craft");
  craft->setFocus(Qt::TabFocusReason);
  QTest::keyClick(craft, Qt::Key_Space);
  EXPECT_EQ(rig.selection.current(), HistorySelection::craft());
  // Tab moves on to the next item, and on from YOU to SETTINGS.
  railButton(*view, "you")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), railButton(*view, "settings"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(rig.selection.current(), HistorySelection::settings());
  // With a modifier Return passes on.
  QTest::keyClick(railButton(*view, "settings"), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(rig.selection.current(), HistorySelection::settings());
}

// A keyboard focus ring goes round the whole label, the last letter
// included, clear of the text on every side; a click beside the label, in
// the ring's room, presses nothing.
TEST(HomeViewTest, TheFocusRingEnclosesTheLabel) {
  HomeViewRig rig;
  rig.selection.setCurrent(HistorySelection::streams());
  auto view = rig.make();
  view->resize(1394, 938);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  QApplication::setActiveWindow(view.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  for (const char* name : {"today", "insights", "you", "settings"}) {
    RailButton* item = railButton(*view, name);
    item->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = item->grab().toImage();
    item->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(item->hasFocus()) << name;
    const QImage focused = item->grab().toImage();
    const testing::FocusRingPixels pixels = testing::focusRingPixels(plain, focused, 2);
    EXPECT_TRUE(testing::focusRingEnclosesText(pixels))
        << name << " ring " << pixels.ring.x() << "," << pixels.ring.y() << " " << pixels.ring.width() << "x"
        << pixels.ring.height() << " text " << pixels.text.x() << "," << pixels.text.y() << " "
        << pixels.text.width() << "x" << pixels.text.height() << " near the text " << pixels.ringNearText;
    // The ring stays inside the rail.
    EXPECT_TRUE(view->rail().rect().contains(item->geometry())) << name;
  }
  // The ring's room beside TODAY is no part of the item.
  RailButton* today = railButton(*view, "today");
  QTest::mouseClick(today, Qt::LeftButton, {}, QPoint(1, today->height() / 2));
  EXPECT_EQ(rig.selection.current(), HistorySelection::streams());
  QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage("2024-03-08"));
}

TEST(HomeViewTest, SelectionAndTheBadgeReachAssistiveTechnologies) {
  HomeViewRig rig;
  rig.addOtherTime();
  auto view = rig.make();
  view->resize(1394, 938);
  view->show();
  rig.settle();
  ASSERT_TRUE(rig.uncategorized.hasItems());
  const auto spoken = [&](const char* name) {
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(railButton(*view, name));
    return std::make_tuple(item->text(QAccessible::Name), item->state().selected,
                           item->text(QAccessible::Description), item->role());
  };
  EXPECT_EQ(spoken("today"), std::make_tuple(QStringLiteral("TODAY"), true, QString(), QAccessible::Button));
  EXPECT_EQ(spoken("craft"), std::make_tuple(QStringLiteral("PLAN"), false, QString(), QAccessible::Button));
  EXPECT_EQ(spoken("settings"),
            std::make_tuple(QStringLiteral("SETTINGS"), false,
                            QStringLiteral("Apps or sites need a category"), QAccessible::Button));
  rig.selection.setCurrent(HistorySelection::settings());
  rig.selection.setSettingsSection(SettingsSection::of(SettingsSection::Body::categories));
  EXPECT_EQ(spoken("settings"),
            std::make_tuple(QStringLiteral("SETTINGS"), true, QStringLiteral("Apps or sites need a category"),
                            QAccessible::Button));
  EXPECT_EQ(spoken("categories"),
            std::make_tuple(QStringLiteral("Categories"), true,
                            QStringLiteral("Apps or sites need a category"), QAccessible::Button));
  EXPECT_EQ(spoken("today"), std::make_tuple(QStringLiteral("TODAY"), false, QString(), QAccessible::Button));
  // The press action presses.
  QAccessible::queryAccessibleInterface(railButton(*view, "you"))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(rig.selection.current(), HistorySelection::week("2024-03-08"));
}

TEST(HomeViewTest, SectionsUnfoldWithoutAnimationUnderReducedMotion) {
  HomeViewRig rig;
  auto view = rig.make();
  view->resize(1394, 938);
  view->show();
  rig.selection.setCurrent(HistorySelection::settings());
  EXPECT_TRUE(view->rail().isAnimating());
  rig.selection.setCurrent(HistorySelection::streams());
  DesktopAppearance calm;
  calm.reduceMotion = true;
  rig.desktop.set(calm);
  rig.selection.setCurrent(HistorySelection::settings());
  EXPECT_FALSE(view->rail().isAnimating());
  for (RailButton* row : view->rail().sectionButtons()) {
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->presence(), 1.0);
  }
  rig.selection.setCurrent(HistorySelection::streams());
  for (RailButton* row : view->rail().sectionButtons()) EXPECT_FALSE(row->isVisible());
}

TEST(HomeViewTest, AQuickMoveBetweenRowsLeavesOneHovered) {
  HomeViewRig rig;
  auto view = rig.make();
  rig.selection.setCurrent(HistorySelection::settings());
  Q_EMIT railButton(*view, "goals")->hoverEntered();
  Q_EMIT railButton(*view, "data")->hoverEntered();
  Q_EMIT railButton(*view, "goals")->hoverLeft();
  EXPECT_EQ(view->rail().hoveredSection(), SettingsSection::Body::data);
  EXPECT_TRUE(railButton(*view, "data")->look().background.has_value());
  EXPECT_FALSE(railButton(*view, "goals")->look().background.has_value());
}

TEST(HomeViewTest, TheUncategorizedStoreRunsOnlyWhileTheWindowShows) {
  HomeViewRig rig;
  auto view = rig.make();
  EXPECT_FALSE(rig.uncategorized.isObserving());
  view->show();
  EXPECT_TRUE(rig.uncategorized.isObserving());
  view->hide();
  EXPECT_FALSE(rig.uncategorized.isObserving());
  view->show();
  EXPECT_TRUE(rig.uncategorized.isObserving());
}

TEST(HomeViewTest, OnboardingLeavesOnlyOnceItsFlagWasStored) {
  for (const bool failing : {true, false}) {
    HomeViewRig rig;
    if (failing) rig.database.execute("DROP TABLE meta");
    std::function<void()> finish;
    int completions = 0;
    auto view = rig.make(
        false,
        [&](std::function<void()> done) {
          finish = std::move(done);
          return new QWidget();
        },
        [&] { ++completions; });
    view->show();
    EXPECT_TRUE(view->showsOnboarding());
    EXPECT_FALSE(rig.uncategorized.isObserving());
    ASSERT_TRUE(finish);
    finish();
    EXPECT_TRUE(view->showsOnboarding());  // not before the write answered
    rig.settle();
    EXPECT_EQ(view->showsOnboarding(), failing);
    EXPECT_EQ(completions, failing ? 0 : 1);
    EXPECT_EQ(rig.uncategorized.isObserving(), !failing);
  }
}

TEST(HomeViewTest, MidnightMovesTodaysPage) {
  HomeViewRig rig;
  auto view = rig.make();
  EXPECT_EQ(view->knownToday(), "2024-03-08");
  view->rolloverTick(kNoon + 1000);
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage("2024-03-08"));
  view->rolloverTick(kAfterMidnight);
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage("2024-03-09"));
  EXPECT_EQ(view->knownToday(), "2024-03-09");
}

// The main window at its size and at its minimum, in each appearance, with
// Settings open and the badge showing.
TEST(HomeViewTest, TheMainWindowInEachAppearance) {
  struct Look {
    AppearanceTheme stored;
    bool increased;
    const char* name;
  };
  for (const Look look :
       {Look{AppearanceTheme::light, false, "light"}, Look{AppearanceTheme::dark, false, "dark"},
        Look{AppearanceTheme::light, true, "light-increased"},
        Look{AppearanceTheme::dark, true, "dark-increased"}}) {
    HomeViewRig rig;
    rig.addOtherTime();
    rig.theme.setStoredTheme(look.stored);
    DesktopAppearance desktop;
    desktop.increasedContrast = look.increased;
    desktop.reduceMotion = true;
    rig.desktop.set(desktop);
    auto* view = rig.make().release();
    HistoryWindow::Options options;
    options.revealWindow = [](QWidget& window) { window.show(); };
    HistoryWindow window(view, rig.selection, options);
    window.controller().show(HistorySelection::settings());
    rig.selection.setSettingsSection(SettingsSection::of(SettingsSection::Body::categories));
    rig.settle();
    ASSERT_TRUE(rig.uncategorized.hasItems());
    for (const QSize size : {QSize(1394, 938), QSize(970, 700)}) {
      window.resize(size);
      QCoreApplication::processEvents();
      const QImage image = window.grab().toImage();
      EXPECT_EQ(image.size(), size * image.devicePixelRatio());
      homeViewKeep(image, QStringLiteral("main-window-%1x%2-%3")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(QString::fromLatin1(look.name)));
    }
    rig.selection.setCurrent(HistorySelection::streams());
    window.resize(1394, 938);
    QCoreApplication::processEvents();
    homeViewKeep(window.grab().toImage(),
                 QStringLiteral("main-window-streams-%1").arg(QString::fromLatin1(look.name)));
    window.close();
  }
}

}  // namespace
}  // namespace orlune
