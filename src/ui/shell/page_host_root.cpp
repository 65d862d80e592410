#include "ui/shell/page_host_root.h"

#include "model/work/work_roster_snapshot.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/settings_section.h"

namespace orlune {

PageHostRootChoice pageHostRoot(const HistorySelection& selection) {
  using Kind = HistorySelection::Kind;
  PageHostRootChoice choice;
  switch (selection.kind) {
    case Kind::week:
      choice.root = PageHostRoot::you;
      choice.day = selection.day;
      break;
    case Kind::day:
      choice.root = PageHostRoot::none;
      break;
    case Kind::thing:
      choice.root = PageHostRoot::thing;
      choice.thingID = selection.thingID;
      break;
    case Kind::stream:
      choice.root = PageHostRoot::workRoster;
      choice.openAnchorKey = selection.anchorKey;
      break;
    case Kind::streams:
      choice.root = PageHostRoot::workRoster;
      break;
    case Kind::insights:
      choice.root = PageHostRoot::workRoster;
      choice.workPage = WorkRosterPageKind::insights;
      break;
    case Kind::craft:
      choice.root = PageHostRoot::craft;
      break;
    case Kind::settings:
      choice.root = PageHostRoot::settings;
      break;
  }
  return choice;
}

bool pageHostEditsStreams(PageHostRoot root) { return root == PageHostRoot::workRoster; }

std::string thingPageBackTitle(const HistorySelection& thingReturnSelection,
                               const WorkRosterSnapshot& snapshot) {
  if (thingReturnSelection.kind == HistorySelection::Kind::stream) {
    if (const auto summary = snapshot.streamSummary(thingReturnSelection.anchorKey)) return summary->name;
  }
  return "Streams";
}

void openCalendarSettings(HistorySelectionStore& selection,
                          const std::function<void(const std::string& section)>& rememberSection) {
  selection.setSettingsSection(SettingsSection::of(SettingsSection::Body::permissions));
  if (rememberSection) rememberSection(std::string(rawValue(SettingsSection::Body::permissions)));
  selection.setCurrent(HistorySelection::settings());
}

}  // namespace orlune
