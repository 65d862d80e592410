#include "ui/shell/main_menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/shell/update_check_texts.h"

namespace orlune {
namespace {

TEST(MainMenuModelTest, TheMenusHoldTheirItemsInOrderWithTheirKeysAndTargets) {
  struct Row {
    MainMenu menu;
    std::string title;
    std::string shortcut;
    MainMenuTarget target;
  };
  using T = MainMenuTarget;
  constexpr auto app = MainMenu::application;
  const std::vector<Row> expected{
      {app, "About Orlune", "", T::focused},
      {app, "Check for Updates…", "", T::updateCommand},
      {app, "Report a Problem…", "", T::delegate},
      {app, "", "", T::none},
      {app, "Open History…", "Ctrl+Shift+H", T::delegate},
      {app, "Settings…", "Ctrl+,", T::delegate},
      {app, "", "", T::none},
      {app, "Hide Orlune", "Ctrl+H", T::hideController},
      {app, "", "", T::none},
      {app, "Quit Orlune", "Ctrl+Q", T::focused},
      {MainMenu::edit, "Undo", "Ctrl+Z", T::focused},
      {MainMenu::edit, "Redo", "Ctrl+Shift+Z", T::focused},
      {MainMenu::edit, "", "", T::none},
      {MainMenu::edit, "Cut", "Ctrl+X", T::focused},
      {MainMenu::edit, "Copy", "Ctrl+C", T::focused},
      {MainMenu::edit, "Paste", "Ctrl+V", T::focused},
      {MainMenu::edit, "", "", T::none},
      {MainMenu::edit, "Select All", "Ctrl+A", T::focused},
      {MainMenu::view, "Enter Full Screen", "Ctrl+Meta+F", T::focused},
      {MainMenu::window, "Minimize", "Ctrl+M", T::focused},
      {MainMenu::window, "Zoom", "", T::focused},
      {MainMenu::window, "", "", T::none},
      {MainMenu::window, "Bring All to Front", "", T::focused},
  };
  const auto& items = mainMenuItems();
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].menu, expected[i].menu);
    EXPECT_EQ(items[i].title, expected[i].title);
    EXPECT_EQ(mainMenuShortcut(items[i]), expected[i].shortcut);
    EXPECT_EQ(items[i].target, expected[i].target);
    EXPECT_EQ(items[i].title.empty(), items[i].action == MainMenuAction::separator);
  }
}

TEST(MainMenuModelTest, OnlyTheApplicationMenuGoesUntitled) {
  EXPECT_EQ(mainMenuTitle(MainMenu::application), "");
  EXPECT_EQ(mainMenuTitle(MainMenu::edit), "Edit");
  EXPECT_EQ(mainMenuTitle(MainMenu::view), "View");
  EXPECT_EQ(mainMenuTitle(MainMenu::window), "Window");
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

TEST(UpdateCheckTextsTest, EachOutcomeIsToldWithTheVersions) {
  using Kind = UpdateCheckOutcome::Kind;
  EXPECT_EQ(updateCheckMessage({Kind::upToDate, std::nullopt}, "1.4.2"),
            (UpdateCheckMessage{"Orlune is up to date", "Version 1.4.2 is the newest version."}));
  EXPECT_EQ(
      updateCheckMessage({Kind::updateAvailable, UpdateFeedEntry{"1.5.0", std::nullopt}}, "1.4.2"),
      (UpdateCheckMessage{"A newer version of Orlune is available",
                          "Orlune 1.5.0 is available; you have 1.4.2. Your distribution's package manager "
                          "installs it."}));
  const UpdateCheckMessage failed{"Orlune couldn't check for updates",
                                  "The update feed didn't answer as expected. Check your connection and try "
                                  "again later."};
  EXPECT_EQ(updateCheckMessage({Kind::failed, std::nullopt}, "1.4.2"), failed);
  EXPECT_EQ(updateCheckMessage({Kind::updateAvailable, std::nullopt}, "1.4.2"), failed);
  EXPECT_EQ(updatesUnavailableTitle(), "Updates Come from Your Package Manager");
}

}  // namespace
}  // namespace orlune
