#include "ui/shell/views/page_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QToolButton>
#include <deque>

#include "base/main_executor.h"
#include "database/sql/connection.h"
#include "stores/observation_retry_timer.h"
#include "testing/database/migrated_test_database.h"
#include "testing/qt_test_application.h"

namespace orlune {
namespace {

QApplication& pageHostApp() { return testing::qtTestApplication(); }

class PageHostRetryTimer final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds, std::function<void()>) override {}
};

constexpr std::int64_t kPageHostNow = 1709650800000;     // 2024-03-05T15:00Z
constexpr std::int64_t kPageHostMarch5 = 1709596800000;  // 2024-03-05T00:00Z

// Two streams, A owning thing 70 and B owning thing 80, both worked on
// inside the roster's two weeks.
void seedPageHost(Connection& c) {
  c.run(
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'repo:a', 'A', 0, "
      "0)");
  c.run(
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (8, 'repo:b', 'B', 0, "
      "0)");
  c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (70, 'file:a', 'a.txt', 'file')");
  c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (80, 'file:b', 'b.txt', 'file')");
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 70, "
      "'anchor', 0)");
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (8, 80, "
      "'anchor', 0)");
  for (const auto& [thing, start] : {std::pair<std::int64_t, std::int64_t>{70, kPageHostMarch5 + 1000},
                                     {80, kPageHostMarch5 + 3'600'000}}) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
        "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', '2024-03-05', ?)",
        start, start + 600'000, thing);
  }
}

struct PageHostRig {
  PageHostRig() {
    pageHostApp();
    database.queue().write(seedPageHost);
    roster = std::make_unique<WorkRosterStore>(WorkRosterStore::Dependencies{
        context(),
        [] { return Calendar::utc(); },
        [] { return kPageHostNow; },
        {},
        {},
        [this](std::function<void()> task) { background.push_back(std::move(task)); }});
    things = std::make_unique<ThingStore>(
        context(), [] { return Calendar::utc(); }, StoreObservationHooks{});
  }
  ValueObservationContext context() { return {database.queue(), main, timer, nullptr}; }
  // Runs what waits for the main thread and the background until nothing is left.
  void settle() {
    main.runPending();
    while (!background.empty()) {
      auto task = std::move(background.front());
      background.pop_front();
      task();
      main.runPending();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  PageHostRetryTimer timer;
  std::deque<std::function<void()>> background;
  std::unique_ptr<WorkRosterStore> roster;
  std::unique_ptr<ThingStore> things;
  HistorySelectionStore selection{HistorySelection::streams(),
                                  SettingsSection::of(SettingsSection::Body::recording),
                                  [] { return std::string("2024-03-05"); }};
  std::vector<std::string> remembered;
};

QToolButton* pageHostBack(PageHost& host) { return host.rootWidget()->findChild<QToolButton*>(); }

TEST(PageHostTest, SwitchesRootsAndReloadsTheThingStoreForEachThing) {
  PageHostRig rig;
  rig.roster->observe(StreamRosterPeriod::twoWeeks, std::string("2024-03-05"), true);
  PageHost host(
      {rig.selection, *rig.roster, *rig.things, [&](const std::string& s) { rig.remembered.push_back(s); }});
  host.resize(900, 600);
  host.show();
  rig.settle();
  ASSERT_TRUE(rig.roster->hasLoaded());
  EXPECT_EQ(host.rootWidget()->accessibleName(), QStringLiteral("Streams"));

  struct Step {
    HistorySelection to;
    PageHostRoot root;
    const char* name;
  };
  for (const Step& step : {Step{HistorySelection::insights(), PageHostRoot::workRoster, "Insights"},
                           Step{HistorySelection::craft(), PageHostRoot::craft, "Plan"},
                           Step{HistorySelection::week("2024-03-04"), PageHostRoot::you, "You"},
                           Step{HistorySelection::settings(), PageHostRoot::settings, "Settings"},
                           Step{HistorySelection::dayPage("2024-03-05"), PageHostRoot::none, ""},
                           Step{HistorySelection::stream("repo:a"), PageHostRoot::workRoster, "Stream"}}) {
    QWidget* before = host.rootWidget();
    rig.selection.setCurrent(step.to);
    rig.settle();
    EXPECT_EQ(host.shownRoot().root, step.root) << step.name;
    EXPECT_NE(host.rootWidget(), before) << step.name;
    EXPECT_EQ(host.rootWidget()->accessibleName(), QString::fromLatin1(step.name));
    // Pages that show no roster leave it stopped.
    if (step.root != PageHostRoot::workRoster) {
      EXPECT_FALSE(rig.roster->isObserving()) << step.name;
    }
  }
  // The stream page starts the roster when it shows (this host builds no
  // Work page of its own).
  rig.roster->observe(StreamRosterPeriod::twoWeeks, std::string("2024-03-05"), true);
  rig.settle();

  // From stream A to its thing: the store loads thing 70, the back control
  // names A.
  rig.selection.setCurrent(HistorySelection::thing(70));
  rig.settle();
  EXPECT_EQ(rig.things->selectedThingID(), 70);
  ASSERT_TRUE(rig.things->selectedThing());
  EXPECT_EQ(rig.things->selectedThing()->thing.label, "a.txt");
  ASSERT_NE(pageHostBack(host), nullptr);
  EXPECT_EQ(pageHostBack(host)->accessibleName(), QStringLiteral("A"));
  // Another thing reloads the store.
  rig.selection.setCurrent(HistorySelection::thing(80));
  rig.settle();
  EXPECT_EQ(rig.things->selectedThingID(), 80);
  ASSERT_TRUE(rig.things->selectedThing());
  EXPECT_EQ(rig.things->selectedThing()->thing.label, "b.txt");

  // Once stream A is gone, the back control says "Streams".
  rig.database.queue().write([](Connection& c) {
    c.run("DELETE FROM stream_membership WHERE stream_id = 7");
    c.run("DELETE FROM streams WHERE id = 7");
  });
  rig.settle();
  EXPECT_EQ(pageHostBack(host)->accessibleName(), QStringLiteral("Streams"));
  EXPECT_EQ(host.backTitle(), QStringLiteral("Streams"));

  // Back leads to where the thing was opened from.
  pageHostBack(host)->click();
  rig.settle();
  EXPECT_EQ(rig.selection.current(), HistorySelection::stream("repo:a"));
}

TEST(PageHostTest, CalendarSettingsLinkOpensSettingsOnPermissions) {
  PageHostRig rig;
  rig.selection.setCurrent(HistorySelection::craft());
  PageHost host(
      {rig.selection, *rig.roster, *rig.things, [&](const std::string& s) { rig.remembered.push_back(s); }});
  host.openCalendarSettings();
  rig.settle();
  EXPECT_EQ(host.shownRoot().root, PageHostRoot::settings);
  EXPECT_EQ(rig.selection.settingsSection().body, SettingsSection::Body::permissions);
  EXPECT_EQ(rig.remembered, std::vector<std::string>{"permissions"});
}

// The page going out is told to leave before the next one is made, so that
// what the new page starts (a read of the store both follow) does not make
// the old one, still there for two turns, rebuild itself; its hiding and
// its deletion take a turn each, apart from the one that builds the next.
class PageHostLeavingRoot final : public QWidget, public PageHostRootFollower {
 public:
  bool followRootChoice(const PageHostRootChoice&) override { return false; }
  void leaveRoot() override { left = true; }
  bool left = false;
};

TEST(PageHostTest, TheRootGoingOutLeavesBeforeTheNextIsBuilt) {
  PageHostRig rig;
  QPointer<PageHostLeavingRoot> previous;
  std::vector<bool> previousLeftAtBuild;
  PageHost host({rig.selection, *rig.roster, *rig.things, {}},
                {{PageHostRoot::workRoster, [&](const PageHostRootChoice&, PageHost::Context&) {
                    previousLeftAtBuild.push_back(previous && previous->left);
                    auto* page = new PageHostLeavingRoot;
                    previous = page;
                    return page;
                  }}});
  host.resize(400, 300);
  host.show();
  const QPointer<PageHostLeavingRoot> first = previous;
  rig.selection.setCurrent(HistorySelection::insights());
  ASSERT_TRUE(previous);
  EXPECT_FALSE(previous->left);
  EXPECT_EQ(previousLeftAtBuild, (std::vector<bool>{false, true}));
  // The page going out is neither hidden nor deleted in the turn that shows
  // the next: hidden on the next turn, deleted on the one after.
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  QApplication::processEvents();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_TRUE(previous->isVisible());
}

TEST(PageHostTest, BuiltRootsReplaceTheEmptyPages) {
  PageHostRig rig;
  std::vector<PageHostRootChoice> built;
  PageHost host({rig.selection, *rig.roster, *rig.things, {}},
                {{PageHostRoot::workRoster, [&](const PageHostRootChoice& choice, PageHost::Context&) {
                    built.push_back(choice);
                    auto* page = new QWidget;
                    page->setObjectName(QStringLiteral("roster"));
                    return page;
                  }}});
  rig.selection.setCurrent(HistorySelection::stream("repo:b"));
  rig.selection.setCurrent(HistorySelection::stream("repo:b"));
  rig.settle();
  EXPECT_EQ(host.rootWidget()->objectName(), QStringLiteral("roster"));
  ASSERT_EQ(built.size(), 2u);  // streams at first, then the stream page once
  EXPECT_EQ(built.back().openAnchorKey, "repo:b");
  EXPECT_EQ(built.front().openAnchorKey, std::nullopt);
}

}  // namespace
}  // namespace orlune
