#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ui/shell/history_selection.h"
#include "ui/shell/settings_section.h"

namespace orlune {

// The main window's navigation state: the page shown, the Settings section
// (also while Settings is closed), and where the back control of a thing
// page and leaving Settings lead. The application makes one at start-up and
// keeps it for its whole life. Main thread only.
//
// Assigning a value equal to the stored one notifies nobody; any other value
// notifies the observers. Every assignment of `current` (an equal one too)
// runs its follow-up: Settings remembers where it was opened from, a thing
// page remembers the stream or roster it was opened from, and a change of
// counted screen is reported to onScreenOpened.
class HistorySelectionStore {
 public:
  enum class Field { current, thingReturnSelection, settingsSection, settingsReturnSelection };
  using ObserverId = std::uint64_t;

  // `today` gives today's day key (the page Settings leaves to when the
  // store starts on Settings).
  HistorySelectionStore(HistorySelection initial, SettingsSection section,
                        const std::function<std::string()>& today);
  HistorySelectionStore(const HistorySelectionStore&) = delete;
  HistorySelectionStore& operator=(const HistorySelectionStore&) = delete;

  const HistorySelection& current() const { return current_; }
  void setCurrent(HistorySelection selection);

  const HistorySelection& thingReturnSelection() const { return thingReturn_; }
  void setThingReturnSelection(HistorySelection selection);
  const SettingsSection& settingsSection() const { return settingsSection_; }
  void setSettingsSection(SettingsSection section);
  const HistorySelection& settingsReturnSelection() const { return settingsReturn_; }
  void setSettingsReturnSelection(HistorySelection selection);

  // A change of counted screen; unset until the application counts screens.
  // Called synchronously inside setCurrent.
  std::function<void(UsageScreen)> onScreenOpened;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

 private:
  void notify(Field field);

  HistorySelection current_;
  HistorySelection thingReturn_ = HistorySelection::streams();
  SettingsSection settingsSection_;
  HistorySelection settingsReturn_;
  std::map<ObserverId, std::function<void(Field)>> observers_;
  ObserverId nextObserver_ = 1;
};

}  // namespace orlune
