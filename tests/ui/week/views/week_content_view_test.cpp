// The week page over the real week store: the empty state, collapse and
// expansion, the groupings through the shared pills, rows as buttons that
// open their item, and grabs light and dark at the main window's default
// and minimum page sizes (into ORLUNE_GRAB_DIR when set).

#include "ui/week/views/week_content_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdlib>

#include "stores/store_test_support.h"
#include "testing/qt_test_application.h"
#include "ui/components/views/control_pill.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/home_view_rules.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/week/views/week_work_item_row.h"

namespace orlune {
namespace {

constexpr std::int64_t kWeekViewNow = 1709650800000;  // Tuesday 2024-03-05T15:00Z
constexpr std::int64_t kWeekViewMinute = 60'000;

void keepWeekGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// Twelve items of a week: four applications, three categories, one a
// site, one worked on a single day (never listed).
std::vector<ThingSummary> weekItems() {
  struct Item {
    const char* label;
    const char* app;
    const char* bundle;
    const char* category;
    int minutes;
    int sessions;
    int days;
    int hoursAgo;
  };
  const Item items[] = {
      {"planner.cpp", "Text Editor", "org.example.editor", "Development", 412, 14, 5, 1},
      {"Pull request #482: faster week reads", "Web Browser", "org.example.browser", "Development", 95, 6, 3,
       3},
      {"#release-train", "Chat", "org.example.chat", "Communication", 64, 9, 4, 2},
      {"schedule.cpp", "Text Editor", "org.example.editor", "Development", 180, 7, 3, 30},
      {"Design review notes", "Notes", "org.example.notes", "Writing", 52, 3, 2, 50},
      {"SQLite query planner docs", "Web Browser", "org.example.browser", "Research", 88, 4, 2, 26},
      {"orlune repository", "Terminal", "org.example.terminal", "Development", 140, 11, 4, 5},
      {"Item 10", "Notes", "org.example.notes", "Writing", 20, 2, 2, 70},
      {"Item 2", "Notes", "org.example.notes", "Writing", 21, 1, 2, 80},
      {"One-off", "Chat", "org.example.chat", "Communication", 300, 1, 1, 4},
      {"A very long work item title that will never fit in the row of the table however wide it is",
       "Text Editor", "org.example.editor", "Development", 33, 2, 2, 20},
  };
  std::vector<ThingSummary> out;
  std::int64_t id = 1;
  for (const Item& item : items) {
    ThingSummary t;
    t.thingID = id++;
    t.label = item.label;
    t.appName = item.app;
    t.bundleID = item.bundle;
    t.category = item.category;
    t.totalMs = item.minutes * kWeekViewMinute;
    t.sessions = item.sessions;
    t.days = item.days;
    t.lastEnd = kWeekViewNow - item.hoursAgo * 60 * kWeekViewMinute;
    if (std::string(item.bundle) == "org.example.browser") t.siteDomain = "docs.example.com";
    out.push_back(t);
  }
  return out;
}

struct WeekViewRig {
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig stores;
  WeekStore store{stores.context(), [] { return Calendar::utc(); }, StoreObservationHooks{}, kWeekViewNow};
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  Localizer english;
  ItemIconSource icons{{}, {}};
  std::vector<std::int64_t> opened;
  std::unique_ptr<WeekContentView> view;

  WeekViewRig() {
    store.observe();
    view = std::make_unique<WeekContentView>(WeekContentView::Inputs{
        theme, english, store, &icons, [] { return kWeekViewNow; }, [] { return Calendar::utc(); },
        [this](std::int64_t id) { opened.push_back(id); }});
  }
  std::size_t rowCount() const { return view->rows().size(); }
};

TEST(WeekContentViewTest, ItemsOfOneDayShowOnlyTheHeadingAndTheEmptyState) {
  WeekViewRig rig;
  EXPECT_EQ(rig.view->groupPill(), nullptr);
  std::vector<ThingSummary> single = weekItems();
  for (ThingSummary& t : single) t.days = 1;
  rig.store.setThings(single);
  EXPECT_EQ(rig.view->presentation().range, "Mar 4 – Mar 10");
  EXPECT_EQ(rig.view->groupPill(), nullptr);
  EXPECT_EQ(rig.view->expandControl(), nullptr);
  EXPECT_EQ(rig.rowCount(), 0u);
}

TEST(WeekContentViewTest, TheUngroupedListCollapsesAndExpandsByItsControl) {
  WeekViewRig rig;
  rig.store.setThings(weekItems());  // ten listed
  EXPECT_EQ(rig.rowCount(), 8u);
  ASSERT_NE(rig.view->expandControl(), nullptr);
  EXPECT_EQ(rig.view->expandControl()->text(), "Show all 10");
  EXPECT_EQ(rig.view->expandControl()->accessibleDescription(), "Reveals 2 more rows");
  rig.view->expandControl()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.rowCount(), 10u);
  EXPECT_EQ(rig.view->expandControl()->text(), "Show less");
  rig.view->expandControl()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.rowCount(), 8u);

  // Grouped by application every item shows and nothing collapses.
  Q_EMIT rig.view->groupPill()->chosen(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.view->state().grouping, WeekThingGrouping::app);
  EXPECT_EQ(rig.rowCount(), 10u);
  EXPECT_EQ(rig.view->expandControl(), nullptr);
  EXPECT_EQ(rig.view->groupPill()->currentLabel(), "App");
  // Back to none: collapsed again, as the user left it.
  rig.view->setGrouping(WeekThingGrouping::none);
  EXPECT_EQ(rig.rowCount(), 8u);
}

TEST(WeekContentViewTest, RowsAreButtonsNamedByTitleAndTimeThatOpenTheirItem) {
  WeekViewRig rig;
  rig.store.setThings(weekItems());
  rig.view->setSort(WeekThingSort::name);
  rig.view->toggleExpanded();
  std::vector<std::string> labels;
  for (const WeekWorkItemRow* row : rig.view->rows()) labels.push_back(row->content().thing.label);
  ASSERT_GE(labels.size(), 3u);
  // Item 2 before Item 10; the single-day item is not listed.
  const auto two = std::find(labels.begin(), labels.end(), "Item 2");
  const auto ten = std::find(labels.begin(), labels.end(), "Item 10");
  ASSERT_NE(two, labels.end());
  EXPECT_LT(two, ten);
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "One-off"), labels.end());

  WeekWorkItemRow* planner = nullptr;
  for (WeekWorkItemRow* row : rig.view->rows())
    if (row->content().thing.label == "planner.cpp") planner = row;
  ASSERT_NE(planner, nullptr);
  EXPECT_EQ(planner->accessibleName(), "planner.cpp, 6h 52m");
  EXPECT_EQ(planner->accessibleDescription(), "14 sessions · last Today 2:00 PM, 5 days");
  EXPECT_DOUBLE_EQ(planner->fillWidth(), 140.0);  // the largest listed item fills its bar
  planner->resize(700, planner->sizeHint().height());
  QTest::mouseClick(planner, Qt::LeftButton, {}, QPoint(3, 3));  // its margin is part of it
  QTest::keyClick(planner, Qt::Key_Return);
  EXPECT_EQ(rig.opened, (std::vector<std::int64_t>{1, 1}));
}

TEST(WeekContentViewTest, GrabsInBothAppearancesAtTheWindowSizes) {
  struct PageSize {
    const char* name;
    int width;
    int height;
  };
  const PageSize sizes[] = {
      {"default", kHistoryWindowContentSize.width - HomeViewMetrics::railWidth,
       kHistoryWindowContentSize.height},
      {"minimum", kHistoryWindowMinimumSize.width - HomeViewMetrics::railWidth,
       kHistoryWindowMinimumSize.height},
  };
  struct Shown {
    const char* name;
    bool items;
    WeekThingGrouping grouping;
    bool expanded;
  };
  const Shown shown[] = {{"collapsed", true, WeekThingGrouping::none, false},
                         {"expanded", true, WeekThingGrouping::none, true},
                         {"by-app", true, WeekThingGrouping::app, false},
                         {"by-category", true, WeekThingGrouping::category, false},
                         {"empty", false, WeekThingGrouping::none, false}};
  for (const bool dark : {false, true}) {
    for (const PageSize& size : sizes) {
      for (const Shown& s : shown) {
        WeekViewRig rig;
        rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
        rig.view->setAutoFillBackground(true);
        rig.view->setPalette(rig.theme.palette());
        if (s.items) rig.store.setThings(weekItems());
        rig.view->setGrouping(s.grouping);
        if (s.expanded) rig.view->toggleExpanded();
        rig.view->resize(size.width, size.height);
        rig.view->show();
        QCoreApplication::processEvents();
        const QImage image = rig.view->grab().toImage();
        rig.view->hide();
        EXPECT_EQ(image.width(), size.width);
        keepWeekGrab(image, QStringLiteral("week-%1-%2-%3")
                                .arg(QString::fromLatin1(s.name), QString::fromLatin1(size.name),
                                     dark ? QStringLiteral("dark") : QStringLiteral("light")));
      }
    }
  }
}

}  // namespace
}  // namespace orlune
