#include "ui/shell/main_menu_model.h"

#include <cctype>

#include "ui/shell/report_problem_menu_title.h"

namespace orlune {

namespace {

MainMenuItem mainMenuSeparator(MainMenu menu) {
  return {menu, "", MainMenuAction::separator, "", 0, MainMenuTarget::none};
}

}  // namespace

const std::vector<MainMenuItem>& mainMenuItems() {
  using A = MainMenuAction;
  using T = MainMenuTarget;
  constexpr auto app = MainMenu::application;
  constexpr auto edit = MainMenu::edit;
  constexpr auto window = MainMenu::window;
  static const std::vector<MainMenuItem> items{
      {app, "About Orlune", A::about, "", 0, T::focused},
      {app, "Check for Updates…", A::checkForUpdates, "", 0, T::updateCommand},
      {app, reportProblemMenuTitle(true), A::reportProblem, "", 0, T::delegate},
      mainMenuSeparator(app),
      {app, "Open History…", A::openHistory, "h", kMenuCommand | kMenuShift, T::delegate},
      {app, "Settings…", A::openSettings, ",", kMenuCommand, T::delegate},
      mainMenuSeparator(app),
      {app, "Hide Orlune", A::hide, "h", kMenuCommand, T::hideController},
      mainMenuSeparator(app),
      {app, "Quit Orlune", A::quit, "q", kMenuCommand, T::focused},
      {edit, "Undo", A::undo, "z", kMenuCommand, T::focused},
      {edit, "Redo", A::redo, "z", kMenuCommand | kMenuShift, T::focused},
      mainMenuSeparator(edit),
      {edit, "Cut", A::cut, "x", kMenuCommand, T::focused},
      {edit, "Copy", A::copy, "c", kMenuCommand, T::focused},
      {edit, "Paste", A::paste, "v", kMenuCommand, T::focused},
      mainMenuSeparator(edit),
      {edit, "Select All", A::selectAll, "a", kMenuCommand, T::focused},
      {MainMenu::view, "Enter Full Screen", A::toggleFullScreen, "f", kMenuControl | kMenuCommand,
       T::focused},
      {window, "Minimize", A::minimize, "m", kMenuCommand, T::focused},
      {window, "Zoom", A::zoom, "", 0, T::focused},
      mainMenuSeparator(window),
      {window, "Bring All to Front", A::bringAllToFront, "", 0, T::focused},
  };
  return items;
}

std::vector<MainMenuItem> mainMenuItems(bool sendsReports) {
  std::vector<MainMenuItem> items = mainMenuItems();
  for (MainMenuItem& item : items) {
    if (item.action == MainMenuAction::reportProblem) item.title = reportProblemMenuTitle(sendsReports);
  }
  return items;
}

std::string mainMenuItemTitle(MainMenuAction action) {
  for (const MainMenuItem& item : mainMenuItems()) {
    if (item.action == action && action != MainMenuAction::separator) return item.title;
  }
  return {};
}

std::string_view mainMenuTitle(MainMenu menu) {
  switch (menu) {
    case MainMenu::application:
      return "";
    case MainMenu::edit:
      return "Edit";
    case MainMenu::view:
      return "View";
    case MainMenu::window:
      return "Window";
  }
  return "";
}

std::string mainMenuShortcut(const MainMenuItem& item) {
  if (item.key.empty()) return {};
  std::string text;
  if (item.modifiers & kMenuCommand) text += "Ctrl+";
  if (item.modifiers & kMenuShift) text += "Shift+";
  if (item.modifiers & kMenuOption) text += "Alt+";
  if (item.modifiers & kMenuControl) text += "Meta+";
  for (char c : item.key) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace orlune
