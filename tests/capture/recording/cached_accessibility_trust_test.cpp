#include "capture/recording/cached_accessibility_trust.h"

#include <gtest/gtest.h>

#include "base/main_executor.h"
#include "capture/recording/recording_harness.h"

namespace orlune {
namespace {

using testing::ManualBackground;

struct TrustFixture {
  ManualMainExecutor main;
  ManualBackground background;
  bool desktop = false;  // the desktop's answer
  int reads = 0;
  int changes = 0;
  std::unique_ptr<CachedAccessibilityTrust> trust;

  void build(bool initial) {
    CachedAccessibilityTrust::Dependencies deps;
    deps.main = &main;
    deps.runInBackground = background.runner();
    deps.read = [this] {
      ++reads;
      return desktop;
    };
    deps.changed = [this] { ++changes; };
    trust = std::make_unique<CachedAccessibilityTrust>(std::move(deps), initial);
  }
  void settle() {
    while (background.runOne() || main.runPending() > 0) {
    }
  }
};

// The main thread's ask never reaches the desktop itself: it answers from
// the last read and leaves the new read to the background runner.
TEST(CachedAccessibilityTrust, AnAskAnswersFromTheLastReadAndReadsOnlyInTheBackground) {
  struct Case {
    bool initial;
    bool desktop;
    int changes;
  };
  for (const Case c :
       {Case{false, false, 0}, Case{false, true, 1}, Case{true, true, 0}, Case{true, false, 1}}) {
    TrustFixture f;
    f.build(c.initial);
    f.desktop = c.desktop;
    EXPECT_EQ(f.trust->ask(), c.initial);
    EXPECT_EQ(f.reads, 0) << "read on the asking thread";
    EXPECT_EQ(f.background.pending(), 1u);
    f.settle();
    EXPECT_EQ(f.reads, 1);
    EXPECT_EQ(f.changes, c.changes) << c.initial << " -> " << c.desktop;
    EXPECT_EQ(f.trust->last(), c.desktop);
  }
}

TEST(CachedAccessibilityTrust, AsksWhileAReadRunsShareOneMoreReadAfterIt) {
  TrustFixture f;
  f.build(false);
  f.trust->ask();
  f.trust->ask();
  f.trust->ask();
  EXPECT_EQ(f.background.pending(), 1u);
  // Switched on after the first read began: the shared read after it sees it.
  ASSERT_TRUE(f.background.runOne());
  f.desktop = true;
  f.settle();
  EXPECT_EQ(f.reads, 2);
  EXPECT_EQ(f.changes, 1);
  EXPECT_TRUE(f.trust->ask());
}

TEST(CachedAccessibilityTrust, AReadEndingAfterItIsGoneIsDropped) {
  TrustFixture f;
  f.build(false);
  f.desktop = true;
  f.trust->ask();
  f.trust.reset();
  f.settle();
  EXPECT_EQ(f.reads, 0);
  EXPECT_EQ(f.changes, 0);
}

}  // namespace
}  // namespace orlune
