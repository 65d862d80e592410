#include "app/status_panel_surround.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlune {
namespace {

struct SurroundCase {
  const char* name;
  QRect panel;
  std::vector<QRect> expected;
};

// A 1280x800 screen: what lies around the panel is covered whole, and the
// panel's own rectangle never.
TEST(StatusPanelSurround, CoversTheScreenAroundThePanelAndNeverThePanel) {
  const QRect desktop(0, 0, 1280, 800);
  const std::vector<SurroundCase> cases = {
      {"under a bar in the top right corner",
       QRect(882, 36, 398, 340),
       {QRect(0, 0, 1280, 36), QRect(0, 376, 1280, 424), QRect(0, 36, 882, 340)}},
      {"in the middle",
       QRect(400, 200, 390, 300),
       {QRect(0, 0, 1280, 200), QRect(0, 500, 1280, 300), QRect(0, 200, 400, 300),
        QRect(790, 200, 490, 300)}},
      {"over the bottom left corner, partly off the screen",
       QRect(-10, 600, 390, 300),
       {QRect(0, 0, 1280, 600), QRect(380, 600, 900, 200)}},
      {"off the screen", QRect(1400, 0, 390, 300), {desktop}},
      {"covering the screen", QRect(-5, -5, 1300, 900), {}},
  };
  for (const SurroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QRect> rects = statusPanelSurroundingRects(desktop, c.panel);
    EXPECT_EQ(rects, c.expected);
    long covered = 0;
    for (const QRect& rect : rects) {
      EXPECT_FALSE(rect.intersects(c.panel));
      covered += static_cast<long>(rect.width()) * rect.height();
    }
    const QRect open = desktop.intersected(c.panel);
    EXPECT_EQ(covered, 1280L * 800 - static_cast<long>(open.width()) * open.height());
  }
}

}  // namespace
}  // namespace orlune
