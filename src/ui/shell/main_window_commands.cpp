#include "ui/shell/main_window_commands.h"

#include <utility>

#include "ui/shell/latest_history_day.h"

namespace orlune {

MainWindowCommands::MainWindowCommands(Dependencies dependencies)
    : deps_(std::move(dependencies)), self_(std::make_shared<MainWindowCommands*>(this)) {}

void MainWindowCommands::openHistory() {
  std::string today = deps_.today();
  if (!deps_.readLatestDay) return showHistory(HistorySelection::dayPage(std::move(today)));
  std::weak_ptr<MainWindowCommands*> weak = self_;
  deps_.readLatestDay([weak, today = std::move(today)](std::optional<std::string> latest) {
    auto self = weak.lock();
    if (!self) return;
    (*self)->showHistory(HistorySelection::dayPage(latestHistoryDay(today, latest)));
  });
}

void MainWindowCommands::openToday() { showHistory(HistorySelection::dayPage(deps_.today())); }

void MainWindowCommands::showHistory(HistorySelection selection) {
  const bool wasVisible = deps_.windowIsVisible && deps_.windowIsVisible();
  const UsageScreen before = usageScreen(deps_.selection.current());
  deps_.showWindow(std::move(selection));
  const UsageScreen after = usageScreen(deps_.selection.current());
  if (!wasVisible && before == after && deps_.selection.onScreenOpened) deps_.selection.onScreenOpened(after);
}

void MainWindowCommands::openSettings() { showHistory(HistorySelection::settings()); }

void MainWindowCommands::openSettingsSection(SettingsSection section) {
  const SettingsSection::Body body = section.body;
  deps_.selection.setSettingsSection(std::move(section));
  if (deps_.rememberSettingsSection) deps_.rememberSettingsSection(body);
  showHistory(HistorySelection::settings());
}

}  // namespace orlune
