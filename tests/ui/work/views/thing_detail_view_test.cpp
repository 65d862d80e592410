// The thing page: its parts for each kind of response, its keyboard paths
// and screen-reader names, the session table as one painted list, and the
// page under the real thing store; grabbed light and dark at the main
// window's default and minimum page sizes (into ORLUNE_GRAB_DIR when set).

#include "ui/work/views/thing_detail_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QTest>
#include <cstdlib>

#include "stores/store_test_support.h"
#include "testing/qt_test_application.h"
#include "ui/components/views/empty_state_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/home_view_rules.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/thing_page_root.h"
#include "ui/work/views/thing_session_list.h"

namespace orlune {
namespace {

constexpr std::int64_t kViewNow = 1709650800000;     // Tuesday 2024-03-05T15:00Z
constexpr std::int64_t kViewMarch5 = 1709596800000;  // 2024-03-05T00:00Z
constexpr std::int64_t kViewMinute = 60'000;

void keepThingGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// The page area of the main window at its default and minimum sizes.
struct PageSize {
  const char* name;
  int width;
  int height;
};
constexpr PageSize kThingPageSizes[] = {
    {"default", kHistoryWindowContentSize.width - HomeViewMetrics::railWidth,
     kHistoryWindowContentSize.height},
    {"minimum", kHistoryWindowMinimumSize.width - HomeViewMetrics::railWidth,
     kHistoryWindowMinimumSize.height},
};

// A long-lived item: `count` blocks over many days, newest first, from
// four applications, one a site; some titles hold markup.
ThingBlocksResponse longLivedThing(int count, std::int64_t recorded) {
  ThingBlocksResponse response;
  response.thing.label = "Quarterly planning <b>draft</b>";
  response.thing.appName = "Text Editor";
  response.thing.totalMs = 0;
  const char* apps[] = {"Text Editor", "Web Browser", "Terminal", "Chat"};
  const char* bundles[] = {"org.example.editor", "org.example.browser", "org.example.terminal",
                           "org.example.chat"};
  for (int i = 0; i < count; ++i) {
    Block b;
    b.id = 10'000 - i;
    b.start = kViewMarch5 + 9 * 60 * kViewMinute - static_cast<std::int64_t>(i) * 170 * kViewMinute;
    b.durationMs = (5 + (i * 7) % 40) * kViewMinute;
    b.end = b.start + b.durationMs;
    b.appName = apps[i % 4];
    b.bundleID = bundles[i % 4];
    if (i % 4 == 1) b.siteDomain = "docs.example.com";
    if (i % 3 == 0)
      b.windowTitle = "planning-" + std::to_string(i) + ".md — a rather long window title that runs on";
    if (i % 3 == 1) b.terminalProgram = "vim";
    if (i == 2) b.windowTitle = "<i>not italic</i> & <img src=x>";
    response.thing.totalMs += b.durationMs;
    response.blocks.push_back(b);
  }
  response.thing.totalMs *= 2;  // the whole history holds more than the list
  response.thing.sessions = recorded;
  response.thing.days = 340;
  response.thing.lastEnd = response.blocks.front().end;
  response.streams = {{1, "stream:launch", "Launch plan", response.thing.totalMs * 2 / 3},
                      {2, "stream:ops", "Operations", response.thing.totalMs / 3}};
  response.blockCount = recorded;
  return response;
}

struct ThingViewRig {
  QApplication& app = testing::qtTestApplication();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  Localizer english;
  ItemIconSource icons{[](const std::string&) { return QPixmap(); }, {}};
  int backs = 0;
  std::vector<std::string> opened;
  ThingDetailView view{theme,
                       english,
                       &icons,
                       {[this] { ++backs; }, [this](const std::string& key) { opened.push_back(key); }}};

  void present(const std::optional<ThingBlocksResponse>& response, const std::string& back = "Launch plan") {
    view.present(thingDetailPresentation(response, back, "2024-03-05", Calendar::utc(), english));
  }
};

TEST(ThingDetailViewTest, EachResponseShowsItsParts) {
  ThingViewRig rig;
  rig.present(std::nullopt, "Streams");
  EXPECT_NE(rig.view.emptyState(), nullptr);
  EXPECT_EQ(rig.view.sessionList(), nullptr);
  EXPECT_TRUE(rig.view.streamLines().empty());
  EXPECT_EQ(rig.view.backControl()->text(), "Streams");
  EXPECT_EQ(rig.view.backControl()->accessibleName(), "Back to Streams");

  rig.present(longLivedThing(500, 742));
  EXPECT_EQ(rig.view.emptyState(), nullptr);
  ASSERT_EQ(rig.view.streamLines().size(), 2u);
  EXPECT_TRUE(rig.view.streamLines()[0]->text().startsWith("In Launch plan · "));
  EXPECT_EQ(rig.view.streamLines()[0]->accessibleDescription(), "Opens this stream");
  ASSERT_NE(rig.view.sessionList(), nullptr);
  EXPECT_EQ(rig.view.presentation().latestSessionsNote, "Showing the latest 500 of 742 sessions");
  // One list for every row: no widget per session.
  const int rows = rig.view.sessionList()->model()->rowCount();
  EXPECT_GT(rows, 500);
  EXPECT_LT(rig.view.widget()->findChildren<QWidget*>().size(), 60);
  // Markup in a title is data, heard as written.
  bool markupHeard = false;
  for (int i = 0; i < rows; ++i)
    markupHeard |=
        rig.view.sessionList()->model()->index(i, 0).data().toString().contains("<i>not italic</i>");
  EXPECT_TRUE(markupHeard);

  ThingBlocksResponse alone = longLivedThing(3, 3);
  alone.streams.clear();
  rig.present(alone);
  EXPECT_TRUE(rig.view.streamLines().empty());
  EXPECT_EQ(rig.view.presentation().latestSessionsNote, std::nullopt);
}

TEST(ThingDetailViewTest, KeyboardReachesBackStreamsAndSessions) {
  ThingViewRig rig;
  rig.present(longLivedThing(40, 40));
  rig.view.resize(900, 700);
  rig.view.show();
  QApplication::setActiveWindow(&rig.view);
  rig.view.backControl()->setFocus();
  ASSERT_TRUE(rig.view.backControl()->hasFocus());
  QTest::keyClick(rig.view.backControl(), Qt::Key_Return);
  EXPECT_EQ(rig.backs, 1);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), rig.view.streamLines()[0]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), rig.view.streamLines()[1]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(rig.opened,
            (std::vector<std::string>{"stream:ops", "stream:ops"}));  // the anchor key, not the id
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), rig.view.sessionList());

  // A new response keeps the focus on its like.
  rig.view.streamLines()[1]->setFocus();
  rig.present(longLivedThing(41, 41));
  EXPECT_EQ(QApplication::focusWidget(), rig.view.streamLines()[1]);
  rig.view.hide();
}

// The time column is as wide as the widest time the list shows, of any
// number of hour digits, in the row's own type at the user's text size;
// never below its design width, which a short list at the standard size
// keeps.
TEST(ThingDetailViewTest, TheTimeColumnFitsTheWidestTimeOfTheList) {
  ThingViewRig rig;
  ThingSessionList list(rig.theme, &rig.icons);
  const auto session = [](std::string time) {
    ThingSessionRow row;
    row.started = "9:00 AM";
    row.title = "planning.md";
    row.appName = "Text Editor";
    row.time = std::move(time);
    return row;
  };
  ThingSessionRow day;
  day.kind = ThingSessionRow::Kind::day;
  day.title = "Tuesday, March 5";
  day.time = "23h 59m";
  const std::vector<std::vector<ThingSessionRow>> lists = {
      {session("5m"), session("45m")},
      {session("1h 5m"), session("12h 30m")},
      {session("5m"), session("563h 24m")},
      {session("5m"), session("1269h 59m"), session("20332h 5m")},
      {day, session("45m")},
  };
  for (const double scale : {1.0, 1.5, 2.0}) {
    DesktopAppearance appearance = rig.theme.desktop();
    appearance.textScale = scale;
    rig.theme.setDesktopAppearance(appearance);
    const QFontMetricsF caption(rig.theme.font(typography::caption).font);
    const QFontMetricsF strong(rig.theme.font(typography::captionStrong).font);
    for (const auto& rows : lists) {
      list.setRows(rows);
      double widest = 0;
      for (const ThingSessionRow& row : rows) {
        const QFontMetricsF& metrics = row.kind == ThingSessionRow::Kind::day ? strong : caption;
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(row.time)));
      }
      const std::string at = rows.back().time + " at text scale " + std::to_string(scale);
      EXPECT_GE(list.timeWidth(), widest) << at;
      EXPECT_GE(list.timeWidth(), ThingSessionDelegate::kTimeWidth) << at;
      EXPECT_LT(list.timeWidth(), std::max<double>(ThingSessionDelegate::kTimeWidth, widest) + 1) << at;
      if (scale == 1.0 && rows.size() == 2 && rows.back().time == "45m") {
        EXPECT_EQ(list.timeWidth(), ThingSessionDelegate::kTimeWidth) << at;
      }
    }
    // A new text size measures the rows shown again.
    list.setRows(lists[3]);
    appearance.textScale = 1.0;
    rig.theme.setDesktopAppearance(appearance);
    EXPECT_GE(list.timeWidth(),
              QFontMetricsF(rig.theme.font(typography::caption).font).horizontalAdvance("20332h 5m"));
  }
}

TEST(ThingDetailViewTest, GrabsInBothAppearancesAtTheWindowSizes) {
  for (const bool dark : {false, true}) {
    for (const PageSize& size : kThingPageSizes) {
      struct Shown {
        const char* name;
        std::optional<ThingBlocksResponse> response;
      };
      ThingBlocksResponse alone = longLivedThing(6, 6);
      alone.streams.clear();
      alone.thing.label = "Release checklist";
      const Shown shown[] = {
          {"two-streams", longLivedThing(500, 742)}, {"no-stream", alone}, {"nothing", std::nullopt}};
      for (const Shown& s : shown) {
        ThingViewRig rig;
        rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
        rig.view.setAutoFillBackground(true);
        rig.view.setPalette(rig.theme.palette());
        rig.present(s.response);
        rig.view.resize(size.width, size.height);
        rig.view.show();
        QCoreApplication::processEvents();
        const QImage image = rig.view.grab().toImage();
        rig.view.hide();
        EXPECT_EQ(image.width(), size.width);
        keepThingGrab(image, QStringLiteral("thing-%1-%2-%3")
                                 .arg(QString::fromLatin1(s.name), QString::fromLatin1(size.name),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light")));
      }
    }
  }
}

// The page root under the real stores: the thing store's read, the back
// title after the stream the page was opened from, and the back control
// and stream lines moving the selection.
TEST(ThingDetailViewTest, PageRootShowsTheThingStoresReadAndMovesTheSelection) {
  testing::qtTestApplication();
  testing::StoreTestRig stores;
  stores.write([](Connection& c) {
    c.runWith(
        "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:essay', 'Essay', 'document')");
    for (int i = 0; i < 520; ++i) {
      const std::int64_t start = kViewMarch5 - static_cast<std::int64_t>(i) * 30 * kViewMinute;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, activity_type, "
          "day, "
          "thing_id) VALUES (?, ?, 'Editor', 'org.editor', ?, 'Development', 'other', '2024-03-05', 1)",
          start, start + 10 * kViewMinute, "essay-" + std::to_string(i) + ".md");
    }
  });
  ValueObservationContext context = stores.context();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  Localizer english;
  HistorySelectionStore selection{HistorySelection::streams(), SettingsSection{},
                                  [] { return std::string("2024-03-05"); }};
  ThingStore things{context, [] { return Calendar::utc(); }, {}};
  WorkRosterStore roster{WorkRosterStore::Dependencies{
      context, [] { return Calendar::utc(); }, [] { return kViewNow; }, {}, {}, {}}};
  selection.setCurrent(HistorySelection::thing(1));
  things.select(1);
  ThingPageRoot root{{theme, english, things, selection, roster, nullptr, [] { return kViewNow; },
                      [] { return Calendar::utc(); }}};
  EXPECT_FALSE(root.view()->presentation().hasResponse);  // nothing read yet
  stores.deliver();
  ASSERT_TRUE(things.selectedThing());
  const ThingDetailPresentation& shown = root.view()->presentation();
  EXPECT_EQ(shown.title, "Essay");
  EXPECT_EQ(shown.counts, thingCountsLine(520, things.selectedThing()->thing.days, english));
  EXPECT_EQ(shown.latestSessionsNote, "Showing the latest 500 of 520 sessions");
  EXPECT_EQ(shown.backTitle, "Streams");
  EXPECT_TRUE(shown.streams.empty());
  root.view()->backControl()->click();
  EXPECT_EQ(selection.current(), HistorySelection::streams());
}

}  // namespace
}  // namespace orlune
