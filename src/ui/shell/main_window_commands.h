#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/shell/history_selection_store.h"
#include "ui/shell/settings_section.h"

namespace orlune {

// The application's commands that show the main window: at the latest
// recorded day, at today, at a selection, at Settings and at a Settings
// section. The window itself, the database read and the stored section come
// in as functions, so the rules stand without a window. Main thread only.
class MainWindowCommands {
 public:
  struct Dependencies {
    HistorySelectionStore& selection;
    std::function<std::string()> today;  // today's day key
    // Reads the latest recorded day off the main thread and hands it to the
    // function on the main thread: none for an empty history or a failed
    // read. Empty (no database yet): today.
    std::function<void(std::function<void(std::optional<std::string>)>)> readLatestDay;
    // Stores the Settings section to reopen on, off the main thread, a
    // failure ignored. Empty: nothing is stored.
    std::function<void(SettingsSection::Body)> rememberSettingsSection;
    // Whether the main window is on screen now (false before it exists).
    std::function<bool()> windowIsVisible;
    // Builds the window when absent and shows it at the selection.
    std::function<void(HistorySelection)> showWindow;
  };

  explicit MainWindowCommands(Dependencies dependencies);

  // At the latest recorded day (today when there is none or it lies after
  // today); the answer of the read shows the window.
  void openHistory();
  void openToday();
  // Shows the window at the selection. A hidden window reopened on the
  // screen it last showed counts that screen once here: the store counts
  // only changes of screen.
  void showHistory(HistorySelection selection);
  // Settings with the section as it was.
  void openSettings();
  // Settings at a section, which is remembered for the next start.
  void openSettingsSection(SettingsSection section);

 private:
  Dependencies deps_;
  std::shared_ptr<MainWindowCommands*> self_;
};

}  // namespace orlune
