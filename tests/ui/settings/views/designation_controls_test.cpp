// The designation and category pills, the candidate row and the personal
// folders block: what they show, what they announce, how they are reached
// from the keyboard; pictures in light and dark into ORLUNE_GRAB_DIR.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <optional>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/settings/views/designation_menu.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

struct DesignationControlsTest : ::testing::Test {
  DesignationControlsTest() { testing::qtTestApplication(); }
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
};

TEST_F(DesignationControlsTest, DesignationMenuShowsTheStoredValueAndAnnouncesEveryChoice) {
  DesignationMenu menu(theme, localizer, Designation::work);
  std::vector<std::optional<Designation>> chosen;
  QObject::connect(&menu, &DesignationMenu::designationChosen,
                   [&](std::optional<Designation> designation) { chosen.push_back(designation); });
  ASSERT_EQ(menu.menu()->actions().size(), 3);
  EXPECT_EQ(menu.currentLabel(), QStringLiteral("Work"));
  EXPECT_EQ(menu.selection(), Designation::work);
  EXPECT_TRUE(menu.menu()->actions().at(1)->isChecked());

  menu.menu()->actions().at(0)->trigger();  // Automatic
  menu.menu()->actions().at(0)->trigger();  // the same again still reports
  menu.menu()->actions().at(2)->trigger();  // Personal
  EXPECT_EQ(chosen,
            (std::vector<std::optional<Designation>>{std::nullopt, std::nullopt, Designation::personal}));

  // The caller's state wins and is not announced.
  menu.setSelection(std::nullopt);
  EXPECT_EQ(menu.currentLabel(), QStringLiteral("Automatic"));
  EXPECT_EQ(chosen.size(), 3U);
  menu.setTitle(QStringLiteral("Counts as"));
  EXPECT_EQ(menu.accessibleName(), QStringLiteral("Counts as Automatic"));
  EXPECT_EQ(menu.focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace orlune
