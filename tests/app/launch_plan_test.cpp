#include "app/launch_plan.h"

#include <gtest/gtest.h>

#include "app/database_opening.h"
#include "database/meta_table.h"
#include "database/orlune_database.h"
#include "database/upkeep/deferred_day_refresh.h"
#include "settings/meta_store.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using Marker = std::optional<std::string>;

TEST(LaunchPlanTest, TheMarkersDecideTheCatchUp) {
  const struct {
    Marker stream;
    Marker taskGroups;
    bool legacyPending;
    bool daysWaiting;
    bool taskGroupRebuild;
    bool streamRebuild;
    bool catchUp;
    bool refilePending = false;
  } cases[] = {
      // Everything current: wired at once.
      {"8", "3", false, false, false, false, false},
      // Task groups absent or older: rebuilt while catching up.
      {"8", std::nullopt, false, false, true, false, true},
      {"8", "2", false, false, true, false, true},
      // The stream model out of date: rebuilt first, on the catch-up task.
      {std::nullopt, "3", false, false, false, true, true},
      {"7", std::nullopt, false, false, false, true, true},
      // ...unless a legacy file waits: nothing is rebuilt, wired at once.
      {std::nullopt, std::nullopt, true, false, false, false, false},
      {"7", "3", true, false, false, false, false},
      // Days a rules change left: catching up, whatever the markers.
      {"8", "3", false, true, false, false, true},
      {std::nullopt, std::nullopt, true, true, false, false, true},
      // The history's work types an open left to re-file: catching up too.
      {"8", "3", false, false, false, false, true, true},
      {std::nullopt, std::nullopt, true, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    LaunchMarkers markers;
    markers.streamModel = c.stream;
    markers.taskGroups = c.taskGroups;
    markers.legacyAdoptionPending = c.legacyPending;
    markers.daysAwaitingRefresh = c.daysWaiting;
    markers.reclassificationPending = c.refilePending;
    SCOPED_TRACE(c.stream.value_or("-") + "/" + c.taskGroups.value_or("-") +
                 (c.legacyPending ? " legacy" : "") + (c.daysWaiting ? " days" : "") +
                 (c.refilePending ? " refile" : ""));
    EXPECT_EQ(needsTaskGroupRederivation(c.taskGroups, c.stream), c.taskGroupRebuild);
    EXPECT_EQ(needsStreamRederivation(markers), c.streamRebuild);
    EXPECT_EQ(needsCatchUp(markers), c.catchUp);
  }
}

TEST(LaunchPlanTest, TheStartUpWindowShowsAtOnceOnlyBeforeOnboarding) {
  LaunchMarkers markers;
  EXPECT_TRUE(showsStartupWindowAtOnce(markers));
  markers.onboardingCompleted = true;
  EXPECT_FALSE(showsStartupWindowAtOnce(markers));
}

TEST(LaunchPlanTest, AReopenShowsWhatLaunchHasGotTo) {
  EXPECT_EQ(reopenAction(true, false), ReopenAction::nothing);
  EXPECT_EQ(reopenAction(true, true), ReopenAction::nothing);
  EXPECT_EQ(reopenAction(false, false), ReopenAction::showStartupWindow);
  EXPECT_EQ(reopenAction(false, true), ReopenAction::openHistory);
}

TEST(LaunchPlanTest, TheMarkersAreReadFromTheOpenedFile) {
  testing::TempDir dir;
  DatabaseOpening opening(UserFolders{dir / "share", dir / "home"});
  auto db = opening.openDefault();
  const auto legacy = OrluneDatabase::legacyDatabaseURL(UserFolders{dir / "share", dir / "home"});
  LaunchMarkers fresh = readLaunchMarkers(*db, legacy);
  EXPECT_EQ(fresh.streamModel, std::nullopt);
  EXPECT_FALSE(fresh.legacyAdoptionPending);
  EXPECT_FALSE(fresh.daysAwaitingRefresh);
  EXPECT_EQ(fresh.appearance, AppearanceTheme::system);
  EXPECT_FALSE(fresh.onboardingCompleted);
  EXPECT_EQ(fresh.lastSettingsSection, std::nullopt);
  EXPECT_FALSE(fresh.historyShortcutPortalAsked);
  EXPECT_EQ(fresh.captureThresholds, CaptureThresholds{});
  EXPECT_TRUE(needsCatchUp(fresh));

  db->writer().write([](Connection& c) {
    upsertMetaValue(c, "streamModelRederived", "8");
    upsertMetaValue(c, "taskGroupsRederived", "3");
    upsertMetaValue(c, "appearanceTheme", "dark");
    upsertMetaValue(c, "onboardingCompleted", "1");
    upsertMetaValue(c, "lastSettingsSection", "calendars");
    upsertMetaValue(c, "historyShortcutPortalAsked", "1");
  });
  // The wiring's settings come with the markers, the thresholds at their
  // clamps.
  MetaStore(db->writer()).write(MetaKey::idleMinutes, std::string("90"));
  MetaStore(db->writer()).write(MetaKey::mergeSeconds, std::string("7"));
  LaunchMarkers current = readLaunchMarkers(*db, legacy);
  EXPECT_EQ(current.streamModel, std::optional<std::string>("8"));
  EXPECT_EQ(current.taskGroups, std::optional<std::string>("3"));
  EXPECT_EQ(current.appearance, AppearanceTheme::dark);
  EXPECT_TRUE(current.onboardingCompleted);
  EXPECT_EQ(current.lastSettingsSection, Marker("calendars"));
  EXPECT_TRUE(current.historyShortcutPortalAsked);
  EXPECT_EQ(current.captureThresholds.idleMs(), 30 * 60'000);
  EXPECT_EQ(current.captureThresholds.mergeMs(), 7'000);
  EXPECT_FALSE(needsCatchUp(current));

  db->writer().write([](Connection& c) { addDaysAwaitingRefresh(c, {"2024-03-01"}); });
  EXPECT_TRUE(readLaunchMarkers(*db, legacy).daysAwaitingRefresh);
  // A file at the older location waits to be adopted.
  std::filesystem::create_directories(legacy.parent_path());
  { OrluneDatabase::open(legacy); }
  EXPECT_TRUE(readLaunchMarkers(*db, legacy).legacyAdoptionPending);
}

}  // namespace
}  // namespace orlune
