#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/today/today_pick_back_up.h"
#include "services/work_items/work_item_open_action.h"
#include "ui/panel/today_panel_actions.h"
#include "ui/shell/history_selection.h"
#include "ui/shell/settings_section.h"

namespace orlune {

class RecordingController;
class WorkItemOpener;
class WorkRosterStore;

// What the application offers the panel's actions: its window commands and
// the services they reach. A service getter answering nothing (not wired,
// or gone) makes its action do nothing.
struct StatusPanelCommands {
  std::function<void()> openHistory;
  std::function<void()> openToday;
  std::function<void(HistorySelection selection)> showHistory;
  std::function<void(SettingsSection section)> openSettingsSection;
  std::function<WorkRosterStore*()> workRosterStore;
  std::function<WorkItemOpener*()> workItemOpener;
  std::function<RecordingController*()> recordingController;
  // Opens a pane of the desktop's settings by its URL.
  std::function<void(std::string_view url)> openSettingsPane;
  WorkItemOpenAction::IsBrowser isBrowser;
};

TodayPanelActions makeStatusPanelActions(StatusPanelCommands commands);

// The Insights page opens on this week: a running observation restarts on
// it (last day and Insights choice kept), an idle store only takes the
// period.
void pointWorkRosterAtThisWeek(WorkRosterStore& store);

// The tray menu's pause entry: decided by the user's own pause, not by the
// state shown, so a recording held for another reason is paused by the user
// too rather than resumed.
void toggleRecordingUserPause(RecordingController& recording);

// The reopen action for an item the panel offers to pick back up.
WorkItemOpenAction statusPickBackUpAction(const TodayPickBackUp& item,
                                          const WorkItemOpenAction::IsBrowser& isBrowser);

}  // namespace orlune
