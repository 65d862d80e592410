#include "ui/shell/history_selection_store.h"

#include <utility>
#include <vector>

namespace orlune {

HistorySelectionStore::HistorySelectionStore(HistorySelection initial, SettingsSection section,
                                             const std::function<std::string()>& today)
    : current_(std::move(initial)), settingsSection_(std::move(section)) {
  settingsReturn_ =
      current_.kind == HistorySelection::Kind::settings ? HistorySelection::dayPage(today()) : current_;
}

void HistorySelectionStore::setCurrent(HistorySelection selection) {
  const HistorySelection old = current_;
  if (!(selection == current_)) {
    current_ = std::move(selection);
    notify(Field::current);
  }
  const HistorySelection& now = current_;
  using Kind = HistorySelection::Kind;
  if (old.kind != Kind::settings && now.kind == Kind::settings) setSettingsReturnSelection(old);
  if (now.kind == Kind::thing) {
    if (old.kind == Kind::stream) setThingReturnSelection(HistorySelection::stream(old.anchorKey));
    if (old.kind == Kind::streams) setThingReturnSelection(HistorySelection::streams());
  }
  if (usageScreen(now) != usageScreen(old) && onScreenOpened) onScreenOpened(usageScreen(now));
}

void HistorySelectionStore::setThingReturnSelection(HistorySelection selection) {
  if (selection == thingReturn_) return;
  thingReturn_ = std::move(selection);
  notify(Field::thingReturnSelection);
}

void HistorySelectionStore::setSettingsSection(SettingsSection section) {
  if (section == settingsSection_) return;
  settingsSection_ = std::move(section);
  notify(Field::settingsSection);
}

void HistorySelectionStore::setSettingsReturnSelection(HistorySelection selection) {
  if (selection == settingsReturn_) return;
  settingsReturn_ = std::move(selection);
  notify(Field::settingsReturnSelection);
}

HistorySelectionStore::ObserverId HistorySelectionStore::addObserver(std::function<void(Field)> observer) {
  const ObserverId id = nextObserver_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void HistorySelectionStore::removeObserver(ObserverId id) { observers_.erase(id); }

void HistorySelectionStore::notify(Field field) {
  // An observer may add or remove observers: call a copy.
  std::vector<std::function<void(Field)>> calls;
  calls.reserve(observers_.size());
  for (const auto& [id, observer] : observers_) calls.push_back(observer);
  for (const auto& call : calls) call(field);
}

}  // namespace orlune
