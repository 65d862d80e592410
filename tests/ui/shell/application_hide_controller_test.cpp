#include "ui/shell/application_hide_controller.h"

#include <gtest/gtest.h>

#include <optional>

namespace orlune {
namespace {

TEST(ApplicationHideControllerTest, HideWorksOnlyOnceOnboardingIsDoneAndTheTrayItemIsInstalled) {
  struct Case {
    bool onboardingCompleted;
    bool statusItemInstalled;
    bool enabled;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                        Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.onboardingCompleted << c.statusItemInstalled);
    int hides = 0;
    std::optional<bool> itemEnabled;
    ApplicationHideController controller(c.onboardingCompleted, [&] { ++hides; });
    controller.setMenuItem([&](bool enabled) { itemEnabled = enabled; });
    controller.refresh();  // as the menu is built
    controller.setStatusItemInstalled(c.statusItemInstalled);
    controller.refresh();
    controller.hideApplication();  // the key equivalent reaches the target even when disabled
    EXPECT_EQ(controller.isHideEnabled(), c.enabled);
    EXPECT_EQ(itemEnabled, c.enabled);
    EXPECT_EQ(hides, c.enabled ? 1 : 0);
  }
}

TEST(ApplicationHideControllerTest, TheFlagsCountOnlyAfterARefreshAndAGoneItemIsLeftAlone) {
  int hides = 0;
  int itemCalls = 0;
  ApplicationHideController controller(false, [&] { ++hides; });
  controller.setMenuItem([&](bool) { ++itemCalls; });
  controller.refresh();
  EXPECT_FALSE(controller.isHideEnabled());
  // The onboarding tray item is shown; onboarding then completes.
  controller.setOnboardingCompleted(true);
  controller.setStatusItemInstalled(true);
  controller.hideApplication();
  EXPECT_EQ(hides, 0);  // not refreshed yet
  controller.clearMenuItem();
  controller.refresh();
  controller.hideApplication();
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(itemCalls, 1);
}

}  // namespace
}  // namespace orlune
