#pragma once

#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "ui/shell/main_menu_model.h"

class QAction;
class QWidget;

namespace orlune {

class ApplicationHideController;
class LiveTheme;

// The main window's menu bar, built once from the main menu's table. The
// delegate's commands, the update check and the quit request come in as
// functions; the Edit items act on the focused text field; "Hide Orlune"
// goes through the hide controller, which keeps it disabled until hiding
// makes sense. Main thread only.
class MainMenuBar {
 public:
  struct Commands {
    std::function<void()> about;
    std::function<void()> checkForUpdates;
    // Whether an update check can start now; empty: always.
    std::function<bool()> canCheckForUpdates;
    // Whether this build can ever check (it names an update feed); when not,
    // the item says why, disabled. Empty: it can.
    std::function<bool()> updatesEverAvailable;
    std::function<void()> reportProblem;
    // Whether this build names a report service; when not, the item says the
    // report is copied or saved instead of sent.
    bool sendsReports = true;
    std::function<void()> openHistory;
    std::function<void()> openSettings;
    std::function<void()> quit;  // the application's one quit request
    // The same request made by the Quit item's shortcut; empty: `quit`.
    std::function<void()> quitByShortcut;
  };

  // Builds the bar on `window` (which owns it) and attaches the Hide item to
  // the controller, which then refreshes it. The controller outlives the
  // window or is detached first.
  MainMenuBar(QWidget& window, Commands commands, ApplicationHideController& hide,
              LiveTheme* theme = nullptr);
  ~MainMenuBar();
  MainMenuBar(const MainMenuBar&) = delete;
  MainMenuBar& operator=(const MainMenuBar&) = delete;

  QMenuBar& bar() { return *bar_; }
  QAction* action(MainMenuAction action) const;

 private:
  void trigger(MainMenuAction action);
  // The update item's title and state as the updater stands now.
  void refreshUpdateItem(QAction* item) const;

  QWidget& window_;
  Commands commands_;
  ApplicationHideController& hide_;
  QPointer<QMenuBar> bar_;
  std::map<MainMenuAction, QPointer<QAction>> actions_;
  // Set while an item is triggered by its shortcut rather than the menu.
  std::shared_ptr<bool> triggeredByShortcut_ = std::make_shared<bool>(false);
};

// What an Edit item does to the focused widget (undo, redo, cut, copy,
// paste, select all); nothing when no text field has the focus.
void applyEditAction(MainMenuAction action);

}  // namespace orlune
