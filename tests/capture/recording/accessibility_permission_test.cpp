#include "capture/recording/accessibility_permission.h"

#include <gtest/gtest.h>

#include "capture/recording/recording_harness.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using PermState = AccessibilityPermission::State;
using testing::ManualBackground;
using testing::PermissionDesktop;
using testing::settleRecording;

struct PermissionFixture {
  ManualMainExecutor main;
  ManualBackground background;
  PermissionDesktop desktop;
  std::unique_ptr<AccessibilityPermission> model;
  void build() { model = std::make_unique<AccessibilityPermission>(desktop.dependencies(main, background)); }
};

TEST(AccessibilityPermission, InitialStateFollowsTheTrustQuery) {
  PermissionFixture f;
  f.desktop.trusted = true;
  f.build();
  EXPECT_EQ(f.model->state(), PermState::granted);
  PermissionFixture g;
  g.build();
  EXPECT_EQ(g.model->state(), PermState::notDetermined);
}

TEST(AccessibilityPermission, RefreshKeepsCheckingAndRequestedAndMovesTheRestToChecking) {
  for (PermState from : {PermState::notDetermined, PermState::granted, PermState::denied, PermState::checking,
                         PermState::requested}) {
    PermissionFixture f;
    f.build();
    f.model->setState(from);
    f.model->refresh();
    const PermState expected = from == PermState::requested ? PermState::requested : PermState::checking;
    EXPECT_EQ(f.model->state(), expected) << rawValue(from);
  }
  PermissionFixture trusted;
  trusted.build();
  trusted.desktop.trusted = true;
  trusted.model->refresh();
  EXPECT_EQ(trusted.model->state(), PermState::granted);
}

TEST(AccessibilityPermission, FirstProbeSucceedingGrantsWithoutAnySleep) {
  PermissionFixture f;
  f.build();
  f.desktop.probes = {true};
  bool done = false;
  f.model->confirm([&] { done = true; });
  EXPECT_TRUE(f.model->isConfirming());
  settleRecording(f.main, f.background);
  EXPECT_EQ(f.model->state(), PermState::granted);
  EXPECT_TRUE(f.desktop.sleeps.empty());
  EXPECT_FALSE(f.model->isConfirming());
  EXPECT_TRUE(done);
}

TEST(AccessibilityPermission, FourProbesOnTheScheduleAndTheirOutcome) {
  struct Case {
    std::deque<std::optional<bool>> probes;
    PermState before;
    PermState after;
    int probesRead;
  };
  const Case cases[] = {
      {{std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       PermState::checking,
       PermState::notDetermined,
       4},
      {{}, PermState::requested, PermState::requested, 4},
      {{false, std::nullopt}, PermState::checking, PermState::denied, 4},
      {{false}, PermState::requested, PermState::requested, 4},
      {{std::nullopt, false, std::nullopt, true}, PermState::checking, PermState::granted, 4},
      {{std::nullopt, true}, PermState::requested, PermState::granted, 2},
  };
  for (const auto& c : cases) {
    PermissionFixture f;
    f.build();
    f.model->setState(c.before);
    f.desktop.probes = c.probes;
    f.model->confirm();
    settleRecording(f.main, f.background);
    EXPECT_EQ(f.model->state(), c.after) << rawValue(c.before);
    EXPECT_EQ(f.desktop.probesRead, c.probesRead);
    const std::vector<std::chrono::milliseconds> schedule{500ms, 1500ms, 3000ms};
    EXPECT_EQ(f.desktop.sleeps, std::vector<std::chrono::milliseconds>(
                                    schedule.begin(), schedule.begin() + (c.probesRead - 1)));
    EXPECT_FALSE(f.model->isConfirming());
  }
}

TEST(AccessibilityPermission, ASecondConfirmReturnsAtOnceWhileTheFirstRuns) {
  PermissionFixture f;
  f.build();
  f.model->confirm();
  bool secondDone = false;
  f.model->confirm([&] { secondDone = true; });
  f.main.runPending();
  EXPECT_TRUE(secondDone);
  EXPECT_TRUE(f.model->isConfirming());
  settleRecording(f.main, f.background);
  EXPECT_EQ(f.desktop.probesRead, 4);
  EXPECT_FALSE(f.model->isConfirming());
}

TEST(AccessibilityPermission, RequestWhileTrustedShowsNoPromptAndOtherwiseConfirms) {
  PermissionFixture f;
  f.desktop.trusted = true;
  f.build();
  EXPECT_EQ(f.model->request(), PermState::granted);
  EXPECT_EQ(f.desktop.prompts, 0);
  EXPECT_EQ(f.main.pendingCount(), 0u);

  PermissionFixture g;
  g.build();
  g.desktop.probes = {std::nullopt, std::nullopt, true};
  EXPECT_EQ(g.model->request(), PermState::requested);
  EXPECT_EQ(g.desktop.prompts, 1);
  settleRecording(g.main, g.background);
  EXPECT_EQ(g.model->state(), PermState::granted);
}

TEST(AccessibilityPermission, AModelThatIsGoneIsNotCalledByItsProbes) {
  PermissionFixture f;
  f.build();
  f.model->confirm();
  f.model.reset();
  settleRecording(f.main, f.background);
  EXPECT_EQ(f.desktop.probesRead, 0);
}

}  // namespace
}  // namespace orlune
