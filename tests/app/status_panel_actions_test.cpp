// The Today panel's actions as the application supplies them: where each
// opens the main window, the Insights period, reopening a picked-back-up
// item through the work-item opener, the calendar panes, and the tray's
// pause entry deciding by the user's own pause.

#include "app/status_panel_actions.h"

#include <gtest/gtest.h>

#include <deque>

#include "base/calendar.h"
#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "capture/recording/recording_harness.h"
#include "capture/recording/screen_lock_notifications.h"
#include "services/work_items/work_item_opener.h"
#include "settings/meta_store.h"
#include "stores/observation_retry_timer.h"
#include "stores/work_roster_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

class StatusActionsRetryTimer final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds, std::function<void()>) override {}
};

std::string statusActionsSelectionText(const HistorySelection& selection) {
  switch (selection.kind) {
    case HistorySelection::Kind::insights:
      return "insights";
    case HistorySelection::Kind::settings:
      return "settings";
    case HistorySelection::Kind::stream:
      return "stream " + selection.anchorKey;
    case HistorySelection::Kind::thing:
      return "thing " + std::to_string(selection.thingID);
    default:
      return "other";
  }
}

struct StatusActionsRig {
  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  StatusActionsRetryTimer timer;
  std::deque<std::function<void()>> background;
  std::unique_ptr<WorkRosterStore> roster;
  std::vector<std::string> calls;
  std::vector<WorkItemOpener::Target> opened;
  std::unique_ptr<WorkItemOpener> opener;
  bool rosterWired = true;

  StatusActionsRig() {
    roster = std::make_unique<WorkRosterStore>(WorkRosterStore::Dependencies{
        {database.queue(), main, timer, nullptr},
        [] { return Calendar::utc(); },
        [] { return std::int64_t{1709650800000}; },
        {},
        {},
        [this](std::function<void()> task) { background.push_back(std::move(task)); }});
    WorkItemOpener::System system;
    system.applicationURL = [](std::string_view) { return std::optional<std::string>(); };
    system.fileExists = [](const std::string& path) { return path == "/home/u/notes.md"; };
    system.open = [this](const WorkItemOpener::Target& target, const std::optional<std::string>&,
                         std::function<void(bool)> done) {
      opened.push_back(target);
      done(true);
    };
    system.activateRunning = [this](std::string_view id) {
      calls.push_back("front " + std::string(id));
      return true;
    };
    system.launch = [](const std::string&, std::function<void()> done) { done(); };
    opener = std::make_unique<WorkItemOpener>(system, main);
  }

  TodayPanelActions actions() {
    StatusPanelCommands commands;
    commands.openHistory = [this] { calls.push_back("history"); };
    commands.openToday = [this] { calls.push_back("today"); };
    commands.showHistory = [this](HistorySelection s) {
      calls.push_back("show " + statusActionsSelectionText(s));
    };
    commands.openSettingsSection = [this](SettingsSection s) { calls.push_back("section " + s.label); };
    commands.workRosterStore = [this] { return rosterWired ? roster.get() : nullptr; };
    commands.workItemOpener = [this] { return opener.get(); };
    commands.recordingController = [] { return static_cast<RecordingController*>(nullptr); };
    commands.openSettingsPane = [this](std::string_view url) { calls.push_back("pane " + std::string(url)); };
    commands.isBrowser = [](std::string_view id) { return id == "firefox"; };
    return makeStatusPanelActions(std::move(commands));
  }
};

TEST(TodayPanelActionsTest, EachActionOpensItsPlace) {
  StatusActionsRig rig;
  const TodayPanelActions actions = rig.actions();
  actions.openToday();
  actions.openHistory();
  actions.openSettings();
  actions.openStream("repo:a");
  actions.openThing(70);
  actions.openCalendarSettings();
  actions.openSystemCalendarSettings();
  actions.resumeRecording();  // no recording controller: nothing
  EXPECT_EQ(rig.calls,
            (std::vector<std::string>{"today", "history", "show settings", "show stream repo:a",
                                      "show thing 70", "section Permissions", "section Permissions"}));
}

TEST(TodayPanelActionsTest, InsightsOpenOnThisWeekRestartingARunningObservation) {
  StatusActionsRig rig;
  TodayPanelActions actions = rig.actions();
  // An idle store only takes the period.
  ASSERT_NE(rig.roster->period(), StreamRosterPeriod::thisWeek);
  actions.openInsights();
  EXPECT_EQ(rig.roster->period(), StreamRosterPeriod::thisWeek);
  EXPECT_FALSE(rig.roster->isObserving());
  EXPECT_EQ(rig.calls, std::vector<std::string>{"show insights"});

  // A running one restarts on this week, its last day and Insights choice kept.
  rig.roster->observe(StreamRosterPeriod::month, "2024-03-01", false);
  actions.openInsights();
  EXPECT_TRUE(rig.roster->isObserving());
  EXPECT_EQ(rig.roster->period(), StreamRosterPeriod::thisWeek);
  EXPECT_EQ(rig.roster->endDay(), "2024-03-01");
  EXPECT_FALSE(rig.roster->includesInsights());
  rig.roster.reset();
  rig.main.runPending();

  // Without a roster store the page still opens.
  rig.rosterWired = false;
  rig.calls.clear();
  actions.openInsights();
  EXPECT_EQ(rig.calls, std::vector<std::string>{"show insights"});
}

TEST(TodayPanelActionsTest, PickingBackUpReopensOnlyWebLinksAndExistingFiles) {
  using Kind = DaySnapshot::ResourceRef::Kind;
  struct Case {
    Kind kind;
    std::string value;
    std::vector<std::string> opened;  // what the desktop was asked to open
    std::vector<std::string> calls;   // else: the application brought forward
  };
  const Case cases[] = {
      {Kind::url, "https://example.com/a", {"https://example.com/a"}, {}},
      {Kind::url, "javascript:alert(1)", {}, {"front firefox"}},
      {Kind::url, "file:///etc/passwd", {}, {"front firefox"}},
      {Kind::document, "/home/u/notes.md", {"/home/u/notes.md"}, {}},
      {Kind::document, "/home/u/missing.md", {}, {"front firefox"}},
      {Kind::document, "relative/notes.md", {}, {"front firefox"}},
      {Kind::pullRequest, "pr:github.com/o/r/7", {"https://github.com/o/r/pull/7"}, {}},
      {Kind::app, "firefox", {}, {"front firefox"}},
  };
  for (const Case& c : cases) {
    StatusActionsRig rig;
    TodayPickBackUp item;
    item.resource = {c.kind, c.value};
    item.bundleID = "firefox";
    rig.actions().openPickBackUp(item);
    rig.main.runPending();
    std::vector<std::string> opened;
    for (const auto& target : rig.opened) opened.push_back(target.text);
    EXPECT_EQ(opened, c.opened) << c.value;
    EXPECT_EQ(rig.calls, c.calls) << c.value;
  }
}

// The recording controller over a real meta table with recording consented
// and allowed; the engine's jobs run when the test settles.
struct StatusPauseRig {
  testing::MigratedTestDatabase db;
  MetaStore meta{db.queue()};
  ManualMainExecutor main;
  testing::ManualBackground permissionJobs;
  testing::ManualBackground watcherJobs;
  testing::PermissionDesktop desktop;
  ManualScreenLockNotifications lock;
  std::unique_ptr<AccessibilityPermission> permission;
  std::unique_ptr<RecordingController> controller;

  StatusPauseRig() {
    meta.write(MetaKey::recordingConsented, std::string("1"));
    desktop.trusted = true;
    permission = std::make_unique<AccessibilityPermission>(desktop.dependencies(main, permissionJobs));
    RecordingController::Dependencies deps;
    deps.permission = permission.get();
    deps.metaStore = &meta;
    deps.main = &main;
    deps.screenLock = &lock;
    deps.runWatcherOperation = watcherJobs.runner();
    deps.startWatcher = [] { return std::optional<std::int64_t>(); };
    deps.stopWatcher = [](UnobservedCause) {};
    controller = std::make_unique<RecordingController>(std::move(deps));
    controller->start();
    settle();
  }
  void settle() {
    testing::settleRecording(main, watcherJobs);
    testing::settleRecording(main, permissionJobs);
    testing::settleRecording(main, watcherJobs);
  }
};

TEST(StatusPauseToggleTest, TheUserPauseDecidesNotTheStateShown) {
  using State = RecordingController::State;
  StatusPauseRig rig;
  ASSERT_EQ(rig.controller->state(), State::recording);
  toggleRecordingUserPause(*rig.controller);
  rig.settle();
  EXPECT_TRUE(rig.controller->userPaused());
  EXPECT_EQ(rig.controller->state(), State::paused);
  toggleRecordingUserPause(*rig.controller);
  rig.settle();
  EXPECT_FALSE(rig.controller->userPaused());
  EXPECT_EQ(rig.controller->state(), State::recording);

  // Held by the screen lock, not by the user: the entry pauses, and the
  // pause outlasts the unlock.
  rig.controller->screenDidLock();
  rig.settle();
  ASSERT_TRUE(rig.controller->lockPaused());
  ASSERT_FALSE(rig.controller->userPaused());
  toggleRecordingUserPause(*rig.controller);
  rig.settle();
  EXPECT_TRUE(rig.controller->userPaused());
  EXPECT_EQ(rig.controller->state(), State::paused);
  rig.controller->screenDidUnlock();
  rig.settle();
  EXPECT_EQ(rig.controller->state(), State::paused);
}

}  // namespace
}  // namespace orlune
