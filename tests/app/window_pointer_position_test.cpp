#include "app/window_pointer_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/x11_pointer_position.h"
#include "testing/desktop_services.h"

namespace orlune {
namespace {

// Qt keeps each screen's top-left corner where the window system has it
// and scales the rest by the screen's ratio.
TEST(WindowPointerPositionTest, NativePixelsBecomeLogicalOnTheScreenThatHoldsThem) {
  const std::vector<ScaledScreen> screens{{{0, 0, 1000, 500}, 2}, {{2000, 0, 1600, 900}, 1}};
  struct Case {
    WindowPoint native;
    WindowPoint logical;
  };
  for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{1999, 999}, {999, 499}}, Case{{800, 300}, {400, 150}},
                        Case{{2100, 50}, {2100, 50}}, Case{{5000, 50}, {5000, 50}}}) {
    EXPECT_EQ(logicalPointerPosition(screens, c.native), c.logical) << c.native.x << "," << c.native.y;
  }
  EXPECT_EQ(logicalPointerPosition({}, {7, 8}), (WindowPoint{7, 8}));
}

// The question travels over a connection of its own, to the display named.
TEST(WindowPointerPositionTest, TheServerTellsWhereThePointerIs) {
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  for (const WindowPoint& point : {WindowPoint{321, 123}, WindowPoint{5, 640}}) {
    ASSERT_TRUE(desktop.run({"xdotool", "mousemove", std::to_string(point.x), std::to_string(point.y)}));
    EXPECT_EQ(x11PointerPosition(desktop.display()), point);
  }
  EXPECT_EQ(x11PointerPosition(":12345"), std::nullopt);
}

}  // namespace
}  // namespace orlune
