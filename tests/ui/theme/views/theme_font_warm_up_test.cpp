#include "ui/theme/views/theme_font_warm_up.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "testing/qt_test_application.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

struct ThemeFontWarmUpTest : ::testing::Test {
  ThemeFontWarmUpTest() { testing::qtTestApplication(); }
  QtTheme qt;
  LiveTheme theme{qt};

  // One turn of the event loop: what was posted before it runs, what it
  // posts waits for the next one.
  static void oneTurn() { QCoreApplication::sendPostedEvents(); }
  static void drain() {
    for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(ThemeFontWarmUpTest, MakesOneFontPerTurnUntilEveryNamedVariantIsReady) {
  ThemeFontWarmUp warmUp(theme);
  warmUp.start();
  // Nothing happens in the caller's own turn.
  EXPECT_EQ(qt.madeFonts(), 0u);
  for (std::size_t turn = 1; turn <= 3; ++turn) {
    oneTurn();
    EXPECT_EQ(warmUp.warmed(), turn);
    EXPECT_EQ(qt.madeFonts(), turn);
  }
  drain();
  EXPECT_TRUE(warmUp.done());
  EXPECT_EQ(warmUp.warmed(), typography::kNamedVariants.size());
  // The fonts later lookups find are the ones made: nothing more is made.
  for (const auto& named : typography::kNamedVariants) theme.font(named.variant);
  EXPECT_EQ(qt.madeFonts(), typography::kNamedVariants.size());
  // A second start finds nothing left to do.
  warmUp.start();
  drain();
  EXPECT_EQ(qt.madeFonts(), typography::kNamedVariants.size());
}

TEST_F(ThemeFontWarmUpTest, AWarmUpGoneMidwayLeavesNoTurnBehind) {
  auto warmUp = std::make_unique<ThemeFontWarmUp>(theme);
  warmUp->start();
  oneTurn();
  oneTurn();
  warmUp.reset();
  drain();
  EXPECT_EQ(qt.madeFonts(), 2u);
}

}  // namespace
}  // namespace orlune
