#include "ui/settings/recording_page_model.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"
#include "ui/settings/settings_write.h"

namespace orlune {
namespace {

using State = RecordingController::State;

TEST(RecordingPageModelTest, TheRecordingOffRowFollowsTheControllersState) {
  const std::pair<std::optional<State>, bool> cases[] = {
      {State::needsConsent, true},    {State::checkingPermission, true},
      {State::needsPermission, true}, {State::awaitingPermission, true},
      {State::recording, false},      {State::paused, false},
      {std::nullopt, false}};
  for (const auto& [state, shown] : cases) {
    EXPECT_EQ(recordingOffRowShown(state), shown) << (state ? std::string(rawValue(*state)) : "none");
  }
}

TEST(RecordingPageModelTest, TheLoginSwitchShowsOnForEnabledOrAwaitingApproval) {
  EXPECT_TRUE(loginSwitchShownOn(LoginItemStatus::enabled));
  EXPECT_TRUE(loginSwitchShownOn(LoginItemStatus::requiresApproval));
  EXPECT_FALSE(loginSwitchShownOn(LoginItemStatus::notRegistered));
  EXPECT_FALSE(loginSwitchShownOn(LoginItemStatus::notFound));
}

TEST(RecordingPageModelTest, SwitchingTheLoginItemRereadsItsStatusAndAFailureKeepsTheOldOne) {
  std::vector<bool> calls;
  auto works = [&](bool on) {
    calls.push_back(on);
    return on ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
  };
  EXPECT_EQ(switchLoginItem(works, true, LoginItemStatus::notRegistered), LoginItemStatus::enabled);
  EXPECT_EQ(switchLoginItem(works, false, LoginItemStatus::requiresApproval), LoginItemStatus::notRegistered);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  auto refuses = [](bool) -> LoginItemStatus { throw LoginItemError("no autostart folder"); };
  EXPECT_EQ(switchLoginItem(refuses, true, LoginItemStatus::notRegistered), LoginItemStatus::notRegistered);
  EXPECT_EQ(switchLoginItem(refuses, false, LoginItemStatus::requiresApproval),
            LoginItemStatus::requiresApproval);
}

TEST(RecordingPageModelTest, AReleasedSliderStoresOnlyItsOwnRoundedClampedValue) {
  struct Case {
    RecordingThreshold threshold;
    double released;
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {RecordingThreshold::awayAfter, 30, "idleMinutes", "30"},
      {RecordingThreshold::awayAfter, 7.5, "idleMinutes", "8"},
      {RecordingThreshold::awayAfter, 0.2, "idleMinutes", "1"},
      {RecordingThreshold::awayAfter, 45, "idleMinutes", "30"},
      {RecordingThreshold::ignoreSwitches, 5, "mergeSeconds", "5"},
      {RecordingThreshold::ignoreSwitches, 60, "mergeSeconds", "60"},
      {RecordingThreshold::ignoreSwitches, 2, "mergeSeconds", "5"},
  };
  for (const auto& c : cases) {
    testing::MigratedTestDatabase db;
    const SettingsPatch patch = thresholdPatch(c.threshold, c.released);
    EXPECT_EQ(patch.notifyRecap, std::nullopt);
    EXPECT_EQ(patch.workingSchedule, std::nullopt);
    EXPECT_EQ(patch.idleMinutes.has_value(), c.threshold == RecordingThreshold::awayAfter);
    applySettingsPatch(db.queue(), patch);
    EXPECT_EQ(db.text(std::string("SELECT value FROM meta WHERE key = '") + c.key + "'"), c.stored)
        << c.released;
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key IN ('idleMinutes', 'mergeSeconds')"), 1);
  }
}

TEST(RecordingPageModelTest, AFailedPatchWriteThrowsAndStoresNothing) {
  testing::MigratedTestDatabase db;
  db.execute("DROP TABLE meta");
  db.execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT CHECK (value <> '12'))");
  EXPECT_ANY_THROW(applySettingsPatch(db.queue(), thresholdPatch(RecordingThreshold::awayAfter, 12)));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta"), 0);
}

}  // namespace
}  // namespace orlune
