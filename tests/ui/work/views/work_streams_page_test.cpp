#include "ui/work/views/work_streams_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QToolButton>
#include <deque>

#include "stores/store_test_support.h"
#include "stores/thing_store.h"
#include "testing/qt_test_application.h"
#include "ui/components/views/control_pill.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/views/page_host.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/work_roster_card.h"
#include "ui/work/views/work_roster_list.h"
#include "ui/work/views/work_stream_detail_page.h"

namespace orlune {
namespace {

constexpr std::int64_t kStreamsMarch5 = 1709596800000;  // 2024-03-05T00:00Z

void seedStreams(orlune::testing::StoreTestRig& rig) {
  rig.write([](Connection& c) {
    for (int id : {7, 8, 9}) {
      c.runWith(
          "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, ?, 0, 0)",
          id, "repo:" + std::to_string(id), "Stream " + std::to_string(id));
      c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'file')", id * 10,
                "file:" + std::to_string(id), "file " + std::to_string(id));
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, "
          "'anchor', "
          "0)",
          id, id * 10);
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) "
          "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', '2024-03-05', ?)",
          kStreamsMarch5 + id * 1000, kStreamsMarch5 + id * 1000 + 60'000 * id, id * 10);
    }
  });
}

struct WorkStreamsPageTest : ::testing::Test {
  WorkStreamsPageTest() {
    orlune::testing::qtTestApplication();
    seedStreams(rig);
    WorkRosterStore::Dependencies dependencies{
        rig.context(),
        [] { return Calendar::utc(); },
        [] { return kStreamsMarch5 + 3'600'000; },
        StoreObservationHooks{},
        {},
        [this](std::function<void()> task) { background.push_back(std::move(task)); }};
    store = std::make_unique<WorkRosterStore>(std::move(dependencies));
  }
  void settle() {
    for (int round = 0; round < 5; ++round) {
      QApplication::processEvents();
      rig.deliver();
      while (!background.empty()) {
        auto task = std::move(background.front());
        background.pop_front();
        task();
        rig.deliver();
      }
    }
    QApplication::processEvents();
  }

  orlune::testing::StoreTestRig rig;
  std::deque<std::function<void()>> background;
  std::unique_ptr<WorkRosterStore> store;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
};

TEST_F(WorkStreamsPageTest, ReadsOffTheUiThreadThenOpensAndReturnsWithTheKeyboard) {
  std::vector<std::string> opened;
  int backs = 0;
  WorkStreamsPage::Actions actions;
  actions.openStream = [&](const StreamSummary& s) { opened.push_back(s.anchorKey); };
  actions.back = [&] { ++backs; };
  WorkStreamsPage page(theme, localizer, *store, "2024-03-05", std::nullopt, actions);
  page.resize(900, 700);
  page.show();
  page.activateWindow();
  // Nothing is read inside the page's construction, and the first read
  // leaves the UI thread: the roster shows its loading state first.
  EXPECT_FALSE(store->isObserving());
  QApplication::processEvents();
  EXPECT_TRUE(store->isObserving());
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_EQ(page.list()->model().content, WorkRosterContent::nothing);
  settle();
  ASSERT_TRUE(store->hasLoaded());
  EXPECT_EQ(store->endDay(), "2024-03-05");
  EXPECT_FALSE(store->includesInsights());
  const auto cards = page.list()->shownCards();
  ASSERT_EQ(cards.size(), 3u);

  // Return on a focused card opens its stream; focus moves to the back
  // control on the next turn.
  WorkRosterCard* card = cards[1];
  card->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(card, &ret);
  ASSERT_EQ(opened, std::vector<std::string>{card->anchorKey()});
  EXPECT_TRUE(page.followRootChoice(PageHostRootChoice{
      PageHostRoot::workRoster, WorkRosterPageKind::streams, card->anchorKey(), std::nullopt, {}}));
  EXPECT_TRUE(page.list()->isHidden());
  EXPECT_EQ(page.shownStream()->anchorKey, card->anchorKey());
  EXPECT_NE(QApplication::focusWidget(), page.backControl());  // not inside the change
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), page.backControl());

  // Back with the keyboard; focus returns to the card.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(page.backControl(), &space);
  QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(page.backControl(), &spaceUp);
  EXPECT_EQ(backs, 1);
  page.setOpenAnchorKey(std::nullopt);
  QApplication::processEvents();
  EXPECT_FALSE(page.list()->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), card);
}

// The roster alone makes no stream page (its widgets are a good part of
// the first visit's work); the first stream opened makes it, with the
// editing given before, and it stays for the streams opened after.
TEST_F(WorkStreamsPageTest, TheStreamPageIsMadeWhenAStreamFirstOpens) {
  WorkStreamsPage page(theme, localizer, *store, "2024-03-05", std::nullopt, {});
  page.setStreamEditing(StreamEditing::inert());
  page.resize(900, 700);
  page.show();
  settle();
  ASSERT_EQ(page.list()->shownCards().size(), 3u);
  EXPECT_EQ(page.detailPage(), nullptr);
  EXPECT_EQ(page.backControl(), nullptr);
  EXPECT_TRUE(page.streamLayer()->isHidden());

  page.setOpenAnchorKey(std::string("repo:8"));
  settle();
  ASSERT_NE(page.detailPage(), nullptr);
  EXPECT_EQ(page.detailPage()->streamID(), std::optional<std::int64_t>(8));
  EXPECT_FALSE(page.streamLayer()->isHidden());
  EXPECT_TRUE(page.backControl()->isVisible());
  EXPECT_FALSE(page.streamLayer()->accessibleName().isEmpty());

  page.setOpenAnchorKey(std::nullopt);
  settle();
  EXPECT_FALSE(page.list()->isHidden());
  page.setOpenAnchorKey(std::string("repo:9"));
  settle();
  EXPECT_EQ(page.detailPage()->streamID(), std::optional<std::int64_t>(9));
  EXPECT_EQ(page.detailPage()->itemLog()->rows().size(), 1u);
}

// Return on an item-log row opens that item's page; the page the host
// builds on the way back gives the keyboard to that row again.
TEST_F(WorkStreamsPageTest, AnItemOpenedFromTheItemLogGetsItsRowBackWithTheKeyboard) {
  std::vector<std::int64_t> openedThings;
  WorkStreamsPage::Actions actions;
  actions.openThing = [&](std::int64_t thing) { openedThings.push_back(thing); };
  {
    WorkStreamsPage page(theme, localizer, *store, "2024-03-05", std::string("repo:7"), actions);
    page.resize(900, 700);
    page.show();
    page.activateWindow();
    settle();
    QListView* rows = page.detailPage()->itemLog()->list();
    ASSERT_EQ(page.detailPage()->itemLog()->rows().size(), 1u);
    rows->setFocus(Qt::TabFocusReason);
    rows->setCurrentIndex(rows->model()->index(0, 0));
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(rows, &ret);
    EXPECT_EQ(openedThings, std::vector<std::int64_t>{70});
  }

  WorkStreamsPage back(theme, localizer, *store, "2024-03-05", std::string("repo:7"), actions);
  back.returnFocusToItem(70);
  back.resize(900, 700);
  back.show();
  back.activateWindow();
  settle();
  QListView* rows = back.detailPage()->itemLog()->list();
  EXPECT_EQ(QApplication::focusWidget(), rows);
  ASSERT_TRUE(rows->currentIndex().isValid());
  EXPECT_EQ(back.detailPage()
                ->itemLog()
                ->rows()[static_cast<std::size_t>(rows->currentIndex().row())]
                .entry.member.id,
            70);

  // An item that is not listed takes nothing.
  WorkStreamsPage other(theme, localizer, *store, "2024-03-05", std::string("repo:8"), actions);
  other.returnFocusToItem(70);
  other.resize(900, 700);
  other.show();
  other.activateWindow();
  settle();
  EXPECT_NE(QApplication::focusWidget(), other.detailPage()->itemLog()->list());
}

// Hidden behind another page (the Insights page reading the same store),
// the roster stays as it was: neither the other page's read nor its period
// reach the list until the page shows again, and then both do at once.
TEST_F(WorkStreamsPageTest, HiddenItLeavesTheStoresChangesForItsNextShow) {
  WorkStreamsPage page(theme, localizer, *store, "2024-03-05", std::nullopt, {});
  page.resize(900, 700);
  page.show();
  settle();
  ASSERT_EQ(page.list()->shownCards().size(), 3u);
  page.hide();
  store->observe(StreamRosterPeriod::all, std::nullopt, true);
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_EQ(page.list()->model().content, WorkRosterContent::sections);
  EXPECT_NE(page.list()->periodPill()->currentLabel(), "All time");
  settle();
  ASSERT_TRUE(store->hasLoaded());
  EXPECT_NE(page.list()->periodPill()->currentLabel(), "All time");
  page.show();
  EXPECT_EQ(page.list()->periodPill()->currentLabel(), "All time");
  EXPECT_EQ(page.list()->shownCards().size(), 3u);
}

// From Streams to Insights: the Insights page's first read of the store
// both follow does not make the Streams page, still there until the next
// turn, rebuild its roster.
TEST_F(WorkStreamsPageTest, ThePageLeavingForInsightsDoesNotFollowItsRead) {
  HistorySelectionStore selection{HistorySelection::streams(),
                                  SettingsSection::of(SettingsSection::Body::recording),
                                  [] { return std::string("2024-03-05"); }};
  ThingStore things(
      rig.context(), [] { return Calendar::utc(); }, StoreObservationHooks{});
  QPointer<WorkStreamsPage> streams;
  std::optional<WorkRosterContent> leavingContent;
  PageHost host(
      {selection, *store, things, {}},
      {{PageHostRoot::workRoster, [&](const PageHostRootChoice& choice, PageHost::Context&) -> QWidget* {
          if (choice.workPage == WorkRosterPageKind::streams) {
            streams = new WorkStreamsPage(theme, localizer, *store, "2024-03-05", std::nullopt, {});
            return streams;
          }
          store->observe(std::nullopt, std::nullopt, true);
          if (streams) leavingContent = streams->list()->model().content;
          return new QWidget;
        }}});
  host.resize(900, 700);
  host.show();
  settle();
  ASSERT_TRUE(streams);
  ASSERT_EQ(streams->list()->shownCards().size(), 3u);
  selection.setCurrent(HistorySelection::insights());
  EXPECT_EQ(leavingContent, WorkRosterContent::sections);
  settle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(streams);
  EXPECT_TRUE(store->includesInsights());
}

TEST_F(WorkStreamsPageTest, APeriodChosenRereadsKeepingTheDayAndAnInsightsChoiceIsNotOurs) {
  WorkStreamsPage page(theme, localizer, *store, "2024-03-05", std::nullopt, {});
  settle();
  Q_EMIT page.list()->periodChosen(StreamRosterPeriod::all);
  EXPECT_EQ(store->period(), StreamRosterPeriod::all);
  EXPECT_EQ(store->endDay(), "2024-03-05");
  settle();
  EXPECT_EQ(page.list()->periodPill()->currentLabel(), "All time");
  EXPECT_FALSE(page.followRootChoice(PageHostRootChoice{
      PageHostRoot::workRoster, WorkRosterPageKind::insights, std::nullopt, std::nullopt, {}}));
  page.setDay("2024-03-06");
  EXPECT_EQ(store->endDay(), "2024-03-06");
}

}  // namespace
}  // namespace orlune
