#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The main window's menu bar as a table: which menu, the title, the action,
// the key with its modifiers, and who answers the action. The Mac's
// Services submenu, Hide Others and Show All have no counterpart on this
// desktop's menus and are not offered.
enum class MainMenu { application, edit, view, window };

enum class MainMenuAction {
  separator,
  about,
  checkForUpdates,
  reportProblem,
  openHistory,
  openSettings,
  hide,
  quit,
  undo,
  redo,
  cut,
  copy,
  paste,
  selectAll,
  toggleFullScreen,
  minimize,
  zoom,
  bringAllToFront,
};

// Who answers an item: the focused widget or window (no explicit target),
// the update command, the application's delegate or the hide controller.
enum class MainMenuTarget { focused, updateCommand, delegate, hideController, none };

// Modifiers as the key equivalents name them; on this desktop the command
// key is Ctrl, option is Alt and control is Meta.
enum MainMenuModifier : std::uint8_t {
  kMenuCommand = 1,
  kMenuShift = 2,
  kMenuOption = 4,
  kMenuControl = 8,
};

struct MainMenuItem {
  MainMenu menu = MainMenu::application;
  std::string title;  // empty for a separator
  MainMenuAction action = MainMenuAction::separator;
  std::string key;  // empty: no key equivalent
  std::uint8_t modifiers = 0;
  MainMenuTarget target = MainMenuTarget::none;
  bool operator==(const MainMenuItem&) const = default;
};

// Every item of every menu, in order.
const std::vector<MainMenuItem>& mainMenuItems();
// The same items as this build shows them: without a report service the
// problem report's item says the report is copied or saved, not sent.
std::vector<MainMenuItem> mainMenuItems(bool sendsReports);

// The title of the item that carries the action; empty for none.
std::string mainMenuItemTitle(MainMenuAction action);

// A menu's title; the application menu has none of its own.
std::string_view mainMenuTitle(MainMenu menu);

// The key sequence in Qt's portable text ("Ctrl+Shift+H", "Ctrl+,",
// "Ctrl+Meta+F"); empty without a key.
std::string mainMenuShortcut(const MainMenuItem& item);

// The accessibility description of the Settings item's icon.
inline constexpr std::string_view kMainMenuSettingsIconDescription = "Settings";

}  // namespace orlune
